/*
 * Shows a table of options as searchable, grouped rows. The constructor builds every row and group
 * box once and keeps them in rows_ and groups_. From then on applyQuery decides what is visible by
 * asking layoutOptions for the matching groups, and refresh writes new values into the existing
 * rows. The stack has two pages, the message at index 0 and the list at index 1, and the query
 * methods read the current index to tell whether options are showing.
 */
#include "ui/pages/configeditors/OptionBrowser.h"

#include "ui/pages/configeditors/EditorText.h"

#include "ui/pages/configeditors/OptionBrowserLayout.h"
#include "ui/theme/VeskContrast.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSeparator.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/core/VeskThemeWatcher.h"
#include "ui/widgets/core/VeskWidget.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QColor kOrange = veskArgb(0xFFF7931E);

QColor withAlpha(QColor c, qreal alpha) {
    c.setAlphaF(alpha);
    return c;
}

// The highlighted box of the useful options (orange) or a category's box
// (the accent colour on its header strip, a border in the look's colour).
class OptionBox : public VeskWidget {
public:
    enum class Kind { useful, category };
    explicit OptionBox(Kind kind, QWidget *parent = nullptr) : VeskWidget(parent), kind_(kind) {}
    // Height of the tinted strip at the top of a category box. The browser's constructor sets it
    // once the title strip exists; at 0 no tint is drawn.
    int headerHeight = 0;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Insetting by half a pixel centres a one-pixel pen on the pixel grid and keeps the
        // outline inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Follows the look's corner radius up to 8: a look with 12 gets 8, one with 4 keeps 4.
        const qreal radius = qMin<qreal>(theme().chrome().borderRadius, 8);
        if (kind_ == Kind::useful) {
            p.setPen(withAlpha(kOrange, 0.3));
            p.setBrush(withAlpha(kOrange, 0.1));
            p.drawRoundedRect(r, radius, radius);
            return;
        }
        const QColor accent = theme().colors().primary;
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(accent, 0.1));
        p.save();
        // The whole rounded box is filled but clipped to the header, which gives the strip round
        // upper corners and a straight lower edge. The clip must be undone before the border is
        // drawn, or the border would stop at the header as well.
        p.setClipRect(QRectF(0, 0, width(), headerHeight));
        p.drawRoundedRect(r, radius, radius);
        p.restore();
        p.setPen(theme().colors().border);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, radius, radius);
    }

private:
    Kind kind_;
};

} // namespace

OptionBrowser::OptionBrowser(QList<OptionRowSpec> specs, QString noMatchText, OptionRow::Changed onChanged,
                             OptionRow::Browse browse, QWidget *parent)
    : QWidget(parent), specs_(std::move(specs)), noMatchText_(std::move(noMatchText)) {
    setObjectName(QStringLiteral("optionBrowser"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    VeskTextFieldOptions so;
    so.hintText = QStringLiteral("Search config options");
    so.prefix = new VeskSvgView(VeskSvgAsset::search, std::nullopt, true, QSizeF(13, 13));
    so.onChanged = [this](const QString &) { applyQuery(); };
    search_ = new VeskTextField(so);
    search_->setObjectName(QStringLiteral("optionSearch"));
    search_->setAccessibleName(QStringLiteral("Search config options"));
    auto *searchPad = new QWidget;
    auto *sp = new QVBoxLayout(searchPad);
    sp->setContentsMargins(6, 6, 6, 6);
    sp->addWidget(search_);
    col->addWidget(searchPad);
    col->addWidget(new VeskSeparator);

    stack_ = new QStackedWidget;
    empty_ = VeskText::secondary13(QString(), alignedText(Qt::AlignCenter));
    empty_->setObjectName(QStringLiteral("optionBrowserEmpty"));
    auto *emptyPage = new QWidget;
    auto *ep = new QVBoxLayout(emptyPage);
    ep->addStretch(1);
    ep->addWidget(empty_);
    ep->addStretch(1);
    // The message page has to be added before the scroll area, since applyQuery, shownKeys,
    // shownGroups and emptyText rely on index 0 for the message and 1 for the list.
    stack_->addWidget(emptyPage);

    auto *list = new QWidget;
    listLayout_ = new QVBoxLayout(list);
    listLayout_->setContentsMargins(16, 16, 16, 16);
    listLayout_->setSpacing(32);
    usefulBox_ = new OptionBox(OptionBox::Kind::useful);
    usefulBox_->setObjectName(QStringLiteral("usefulOptions"));
    usefulLayout_ = new QVBoxLayout(usefulBox_);
    usefulLayout_->setContentsMargins(16, 16, 16, 4);
    usefulLayout_->setSpacing(12);
    // Takes index 0 of the list, which is why applyQuery places category boxes from index 1 on.
    listLayout_->addWidget(usefulBox_);

    for (const OptionRowSpec &spec : specs_) {
        // The reference points into groups_ and holds only until another group is appended, so it
        // is used up within this pass of the loop.
        Group &g = group(spec.useful, spec.category);
        auto *row = new OptionRow(spec, onChanged, browse);
        // Keys have to be unique in the table: a second spec with the same key would replace the
        // first row in this hash, and refresh would no longer reach that row.
        rows_.insert(spec.key, row);
        g.rows.append(row);
    }
    // Rows of a category box go by key; the useful groups keep table order.
    for (Group &g : groups_) {
        if (!g.useful)
            std::sort(g.rows.begin(), g.rows.end(),
                      [](OptionRow *a, OptionRow *b) { return a->spec().key < b->spec().key; });
        auto *box = g.box;
        auto *bl = new QVBoxLayout(box);
        bl->setSpacing(0);
        if (g.useful) {
            bl->setContentsMargins(0, 0, 0, 0);
            auto *title = VeskText::primary20(g.category, boldText(kOrange));
            titles_.append({title, true});
            bl->addWidget(title);
            bl->addSpacing(8);
        } else {
            bl->setContentsMargins(0, 0, 0, 0);
            auto *title = VeskText::primary15(g.category, boldText());
            titles_.append({title, false});
            auto *strip = new QWidget;
            auto *sl = new QVBoxLayout(strip);
            sl->setContentsMargins(12, 8, 12, 8);
            sl->addWidget(title);
            bl->addWidget(strip);
            bl->addSpacing(20);
            // The cast holds because group() creates an OptionBox for every group that is not
            // useful. The height is taken from the finished strip, title and margins included, so
            // it must come after the title is added.
            static_cast<OptionBox *>(box)->headerHeight = strip->sizeHint().height();
        }
        auto *rowsHolder = new QWidget;
        auto *rl = new QVBoxLayout(rowsHolder);
        // Useful rows need no side margin, as the surrounding box already has 16. Category rows
        // get 12 to line up with the title in their strip.
        rl->setContentsMargins(g.useful ? 0 : 12, 0, g.useful ? 0 : 12, 0);
        rl->setSpacing(0);
        for (OptionRow *r : g.rows) rl->addWidget(r);
        bl->addWidget(rowsHolder);
        box->setAccessibleName(g.category);
    }
    listLayout_->addStretch(1);
    // applyTitleColours reads its colours from the watcher and walks titles_, so both must be
    // ready before the call below.
    watcher_ = new VeskThemeWatcher(this, [this] { applyTitleColours(); });
    applyTitleColours();
    scroll_ = new VeskScrollArea;
    scroll_->setContent(list);
    stack_->addWidget(scroll_);
    col->addWidget(stack_, 1);
    // hasConfig_ is still false here, so the browser starts with "No config loaded" until refresh
    // brings a configuration.
    applyQuery();
}

void OptionBrowser::applyTitleColours() {
    // Each title keeps its box's hue (orange, or the accent), shaded where it
    // would read under 4.5:1 on its box's tint over the look's fills.
    const VeskColor &c = watcher_->data().colors();
    const auto onTint = [&](const QColor &hue) {
        const QColor tint = withAlpha(hue, 0.1);
        return VeskContrast::nearestShadeOnAll(
            hue, {VeskContrast::over(tint, c.background), VeskContrast::over(tint, c.surface)}, VeskContrast::kText);
    };
    const QColor useful = onTint(kOrange), category = onTint(c.primary);
    for (const auto &[title, isUseful] : std::as_const(titles_)) {
        VeskTextStyle s = title->textStyle();
        s.role = nullptr;
        s.color = isUseful ? useful : category;
        title->setTextStyle(s);
    }
}

// Finds or creates the group for this pair. The flag is part of the identity, so a category
// holding both useful and other options gets two boxes. The constructor has created a group for
// every spec, so the lookups in applyQuery find an existing one.
OptionBrowser::Group &OptionBrowser::group(bool useful, const QString &category) {
    for (Group &g : groups_)
        if (g.useful == useful && g.category == category) return g;
    Group g;
    g.category = category;
    g.useful = useful;
    g.box = useful ? new QWidget : new OptionBox(OptionBox::Kind::category);
    g.box->setObjectName((useful ? QStringLiteral("usefulGroup-") : QStringLiteral("category-")) + category);
    groups_.append(g);
    return groups_.last();
}

// The caller must supply state.value whenever hasConfig is true; state.error may be left empty.
// When the configuration goes away, the rows keep their last values behind the message page.
void OptionBrowser::refresh(const State &state) {
    const bool hadConfig = hasConfig_;
    hasConfig_ = state.hasConfig;
    if (state.hasConfig)
        for (OptionRow *row : std::as_const(rows_))
            row->setValue(state.value(row->spec().key), state.error ? state.error(row->spec().key) : std::nullopt,
                          state.secretsShown);
    // The rows shown change only with the query (applied as it is typed) and
    // with a configuration coming or going; a keystroke elsewhere moves nothing.
    if (hadConfig != hasConfig_) applyQuery();
}

void OptionBrowser::applyQuery() {
    // Computed over the whole table each time, so the result depends on the current search text
    // alone and not on earlier searches.
    const OptionBrowserLayout layout = layoutOptions(specs_, search_->text());
    if (!hasConfig_ || layout.isEmpty()) {
        empty_->setText(!hasConfig_ ? QStringLiteral("No config loaded") : noMatchText_);
        stack_->setCurrentIndex(0);
        return;
    }
    empty_->setText(QString());
    QSet<QString> shown;
    for (const auto *groups : {&layout.useful, &layout.categories})
        for (const OptionGroup &g : *groups)
            for (int i : g.rows) shown.insert(specs_[i].key);
    for (OptionRow *row : std::as_const(rows_)) row->setVisible(shown.contains(row->spec().key));
    // Place the shown groups in the search's order; the others are hidden.
    int usefulAt = 0, listAt = 1;
    for (Group &g : groups_) g.box->hide();
    for (const OptionGroup &og : layout.useful) {
        Group &g = group(true, og.category);
        // Inserting a box that is already in the layout moves it. With A, B, C in place and a
        // search giving B, C, the first insert makes B, A, C and the second B, C, A; A is hidden.
        usefulLayout_->insertWidget(usefulAt++, g.box);
        g.box->show();
    }
    for (const OptionGroup &og : layout.categories) {
        Group &g = group(false, og.category);
        // Counting from 1 keeps the boxes behind the useful box and in front of the stretch, which
        // stays last.
        listLayout_->insertWidget(listAt++, g.box);
        g.box->show();
    }
    // Without this, a search that matches no useful option would leave an empty orange box.
    usefulBox_->setVisible(!layout.useful.isEmpty());
    stack_->setCurrentIndex(1);
}

// The order of the groups comes from a fresh layout, that of the rows from g.rows, which the
// constructor sorted the same way.
QStringList OptionBrowser::shownKeys() const {
    QStringList out;
    if (stack_->currentIndex() != 1) return out;
    const OptionBrowserLayout layout = layoutOptions(specs_, search_->text());
    for (const auto *groups : {&layout.useful, &layout.categories})
        for (const OptionGroup &og : *groups)
            for (const Group &g : groups_)
                if (g.category == og.category && g.useful == (groups == &layout.useful))
                    for (OptionRow *r : g.rows)
                        if (!r->isHidden()) out.append(r->spec().key);
    return out;
}

QStringList OptionBrowser::shownGroups() const {
    QStringList out;
    if (stack_->currentIndex() != 1) return out;
    // Reads the order from the layouts themselves, so it reports what applyQuery really placed.
    // Stretch items have no widget and are passed over.
    for (int i = 0; i < usefulLayout_->count(); ++i)
        if (QWidget *w = usefulLayout_->itemAt(i)->widget(); w && !w->isHidden())
            out.append(QStringLiteral("*") + w->accessibleName());
    for (int i = 0; i < listLayout_->count(); ++i)
        if (QWidget *w = listLayout_->itemAt(i)->widget(); w && w != usefulBox_ && !w->isHidden())
            out.append(w->accessibleName());
    return out;
}

QString OptionBrowser::emptyText() const { return stack_->currentIndex() == 0 ? empty_->text() : QString(); }
