/*
 * Stacks an optional title, an optional description and a framed box of rows. The box paints its
 * own frame from the current theme at every paint, so it keeps no colours that a theme change
 * would have to refresh.
 */
#include "ui/widgets/settings/VeskSettingsGroup.h"

#include "ui/widgets/core/VeskSeparator.h"
#include "ui/widgets/core/VeskText.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
// The rows' box: the panel style in Dorvane v2, a plain outline elsewhere.
class GroupBox : public VeskWidget {
public:
    using VeskWidget::VeskWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const auto &chrome = theme().chrome();
        VeskBoxDecoration d;
        if (theme().style() == VeskThemeStyle::dorvaneV2) {
            // The theme's panel decoration is kept except for its corner radius.
            d = chrome.panelDecoration(theme().colors());
            d.radius = chrome.borderRadiusLarge;
        } else {
            d.color = Qt::transparent;
            d.border = VeskBorder::all(theme().colors().border, 1);
            d.radius = chrome.borderRadius;
        }
        d.paint(p, QRectF(rect()));
    }
};
} // namespace

VeskSettingsGroup::VeskSettingsGroup(const QString &title, const QString &description, const QList<QWidget *> &rows,
                                     QWidget *parent)
    : VeskWidget(parent) {
    setObjectName(QStringLiteral("veskSettingsGroup"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // An empty title adds neither a label nor its gap, so what follows moves up; the description
    // works the same way.
    if (!title.isEmpty()) {
        VeskTextOptions bold;
        bold.bold = true;
        col->addWidget(VeskText::primary13(title, bold));
        col->addSpacing(4);
    }
    if (!description.isEmpty()) {
        col->addWidget(VeskText::secondary12(description));
        col->addSpacing(8);
    }
    auto *box = new GroupBox;
    box->setObjectName(QStringLiteral("settingsGroupBox"));
    auto *bl = new QVBoxLayout(box);
    // Keeps the rows off the 1 px outline that the box paints beneath them.
    bl->setContentsMargins(1, 1, 1, 1);
    bl->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        // The divider goes before each row but the first: three rows get two, one row or none gets
        // none. The box is added even without rows.
        if (i > 0) {
            bl->addWidget(new VeskSeparator(&VeskColor::divider));
            ++dividers_;
        }
        // The layout makes the box the row's parent, so the row is deleted with it.
        bl->addWidget(rows[i]);
    }
    col->addWidget(box);
}
