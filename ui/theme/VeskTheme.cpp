#include "ui/theme/VeskTheme.h"

#include "ui/theme/VeskFonts.h"
#include "ui/theme/VeskQtPalette.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {
// Subtrees with a look of their own; empty in the usual one-look program, so
// lookups then cost nothing.
QHash<const QWidget *, QPointer<VeskTheme>> &attached() {
    static QHash<const QWidget *, QPointer<VeskTheme>> map;
    return map;
}

quint64 revisionCount = 0;

// The bundled families a look draws with, registered before anything draws
// it: the others wait until a look names them.
void loadFontsOf(const VeskThemeData &data) {
    VeskFonts::loadFamilies({data.fontFamily(false), data.fontFamily(true)});
}
} // namespace

VeskTheme::VeskTheme(const VeskThemeData &data, QObject *parent) : QObject(parent), data_(data) { loadFontsOf(data_); }

void VeskTheme::setData(const VeskThemeData &data) {
    const bool notify = data.differsForViews(data_);
    loadFontsOf(data);
    data_ = data;
    ++revisionCount;
    if (!notify) return;
    if (isApplication_) applyToApplication();
    emit changed();
}

void VeskTheme::setTextScale(qreal scale) {
    if (qFuzzyCompare(scale, textScale_)) return;
    textScale_ = scale;
    ++revisionCount;
    if (isApplication_) applyToApplication();
    emit changed();
}

quint64 VeskTheme::revision() { return revisionCount; }

VeskTheme &VeskTheme::application() {
    static VeskTheme *theme = [] {
        auto *t = new VeskTheme(VeskThemeData::fallback());
        t->isApplication_ = true;
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            // Destroyed with the application, whose widgets may still read it until then.
            t->setParent(QCoreApplication::instance());
            t->applyToApplication();
        }
        return t;
    }();
    return *theme;
}

void VeskTheme::attach(QWidget *root, VeskTheme *theme) {
    attached().insert(root, theme);
    ++revisionCount;
    QObject::connect(root, &QObject::destroyed, [root] { attached().remove(root); });
    root->setPalette(VeskQtPalette::build(theme->data()));
    QObject::connect(theme, &VeskTheme::changed, root,
                     [root, theme] { root->setPalette(VeskQtPalette::build(theme->data())); });
}

VeskTheme &VeskTheme::holderFor(const QWidget *widget) {
    auto &map = attached();
    if (!map.isEmpty()) {
        for (const QWidget *w = widget; w; w = w->parentWidget()) {
            auto it = map.constFind(w);
            if (it != map.constEnd() && *it) return **it;
        }
    }
    return application();
}

// Stock widgets follow the look through the application palette and font. No
// application style sheet: Qt does not combine one with setPalette/setFont
// (widgets then keep stale colours), and repolishing every widget would make a
// look switch slow.
void VeskTheme::applyToApplication() {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    QApplication::setPalette(VeskQtPalette::build(data_));
    QFont font(data_.defaultFontFamily());
    font.setPixelSize(qMax(1, qRound(14 * textScale_)));
    // Setting the same font again still sends every widget a font change, and
    // each is then laid out again.
    if (QApplication::font() != font) QApplication::setFont(font);
}
