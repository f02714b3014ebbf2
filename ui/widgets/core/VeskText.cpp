/*
 * Maps each kind of text to a VeskTextStyle and builds the view from it. The named functions all
 * go through make(), which calls style(), so a change to one case reaches every text of that kind
 * made here. A case copies only the options its kind honours; the others are dropped silently and
 * the style keeps its own defaults for them. To let a kind accept another option, add it to that
 * case.
 */
#include "ui/widgets/core/VeskText.h"

#include "ui/widgets/core/VeskTextView.h"

VeskTextStyle VeskText::style(Kind kind, const VeskTextOptions &o) {
    using F = VeskTextStyle::Family;
    VeskTextStyle s;
    // Captures the style by reference, so each case fills in the object that is returned at the
    // end.
    auto base = [&s](qreal size, F family) {
        s.size = size;
        s.family = family;
    };
    switch (kind) {
    case Kind::primary10:
        base(10, F::look);
        s.medium = o.bold;
        // This is the only kind that clears the role, which leaves the colour option as the one
        // colour set here.
        s.role = nullptr;
        s.color = o.color;
        s.underline = o.underline;
        s.align = o.align;
        break;
    case Kind::primary12:
        base(12, F::look);
        s.medium = o.bold;
        s.color = o.color;
        s.underline = o.underline;
        s.italic = o.italic;
        s.maxLines = o.maxLines;
        s.monospace = o.monospace;
        // An option left unset means true for this kind and primary13 but false for secondary12,
        // so a caller who depends on it should pass it.
        s.ellipsis = o.ellipsis.value_or(true);
        s.align = o.align;
        break;
    // Takes the same options as primary12 except underline and italic, which have no effect here.
    case Kind::primary13:
        base(13, F::look);
        s.medium = o.bold;
        s.color = o.color;
        s.maxLines = o.maxLines;
        s.monospace = o.monospace;
        s.ellipsis = o.ellipsis.value_or(true);
        s.align = o.align;
        break;
    case Kind::primary14:
        base(14, F::inherited);
        // The weight is fixed, so the bold option changes nothing; the same holds for primary24
        // and primary40.
        s.medium = true;
        break;
    case Kind::primary15:
        base(15, F::inherited);
        s.medium = o.bold;
        s.color = o.color;
        s.align = o.align;
        break;
    case Kind::primary16:
        base(16, F::look);
        s.medium = o.bold;
        // Set whatever the caller passes: this kind reads nothing but bold from the options.
        s.ellipsis = true;
        break;
    case Kind::primary20:
        base(20, F::inherited);
        s.medium = o.bold;
        s.color = o.color;
        break;
    case Kind::primary24:
        base(24, F::inherited);
        s.medium = true;
        s.align = o.align;
        break;
    case Kind::primary40:
        base(40, F::inherited);
        s.medium = true;
        // Centred regardless of the align option.
        s.align = Qt::AlignHCenter;
        break;
    case Kind::secondary12:
        base(12, F::look);
        s.role = &VeskColor::textSecondary;
        s.medium = o.bold;
        s.color = o.color;
        s.maxLines = o.maxLines;
        s.monospace = o.monospace;
        s.ellipsis = o.ellipsis.value_or(false);
        s.align = o.align;
        break;
    // Unlike secondary12, this kind ignores maxLines and ellipsis.
    case Kind::secondary13:
        base(13, F::look);
        s.role = &VeskColor::textSecondary;
        s.medium = o.bold;
        s.color = o.color;
        s.monospace = o.monospace;
        s.align = o.align;
        break;
    case Kind::secondary15:
        base(15, F::inherited);
        s.role = &VeskColor::textSecondary;
        break;
    }
    // The switch has no default branch, so a kind added without a case would arrive here with an
    // untouched style.
    return s;
}

namespace {
VeskTextView *make(const QString &text, VeskText::Kind kind, const VeskTextOptions &o, QWidget *parent) {
    return new VeskTextView(text, VeskText::style(kind, o), parent);
}
} // namespace

VeskTextView *VeskText::primary10(const QString &t, const VeskTextOptions &o, QWidget *p) {
    return make(t, Kind::primary10, o, p);
}
VeskTextView *VeskText::primary12(const QString &t, const VeskTextOptions &o, QWidget *p) {
    return make(t, Kind::primary12, o, p);
}
VeskTextView *VeskText::primary13(const QString &t, const VeskTextOptions &o, QWidget *p) {
    return make(t, Kind::primary13, o, p);
}
// Takes no options because its case reads none; primary40 and secondary15 pass an empty set for
// the same reason.
VeskTextView *VeskText::primary14(const QString &t, QWidget *p) { return make(t, Kind::primary14, {}, p); }
VeskTextView *VeskText::primary15(const QString &t, const VeskTextOptions &o, QWidget *p) {
    return make(t, Kind::primary15, o, p);
}
VeskTextView *VeskText::primary16(const QString &t, const VeskTextOptions &o, QWidget *p) {
    return make(t, Kind::primary16, o, p);
}
VeskTextView *VeskText::primary20(const QString &t, const VeskTextOptions &o, QWidget *p) {
    return make(t, Kind::primary20, o, p);
}
VeskTextView *VeskText::primary24(const QString &t, const VeskTextOptions &o, QWidget *p) {
    return make(t, Kind::primary24, o, p);
}
VeskTextView *VeskText::primary40(const QString &t, QWidget *p) { return make(t, Kind::primary40, {}, p); }
VeskTextView *VeskText::secondary12(const QString &t, const VeskTextOptions &o, QWidget *p) {
    return make(t, Kind::secondary12, o, p);
}
VeskTextView *VeskText::secondary13(const QString &t, const VeskTextOptions &o, QWidget *p) {
    return make(t, Kind::secondary13, o, p);
}
VeskTextView *VeskText::secondary15(const QString &t, QWidget *p) { return make(t, Kind::secondary15, {}, p); }
