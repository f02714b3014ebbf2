// Panels that hold scrolling content (dialog panels, the help dialog, side
// panels) must let their own rounded fill and the page behind show through:
// the scroll view's content is never filled with the window colour.
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/frame/dialogs/DepositWithdrawHelp.h"
#include "ui/widgets/containers/VeskSidePanel.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogPanel.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {
const QColor kPage(0x12, 0xA0, 0x5C); // a colour no look uses

// A page that paints its own colour, so a child's palette fill cannot pass for it.
class PaintedPage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kPage); }
};

QImage shot(QWidget *page) {
    page->show();
    QCoreApplication::processEvents();
    return page->grab().toImage();
}

QColor at(const QImage &img, QPoint p) { return QColor(img.pixel(p)); }

struct Case {
    VeskThemeStyle style;
    bool light;
};
const Case kRounded[] = {{VeskThemeStyle::dorvaneV2, true},
                         {VeskThemeStyle::dorvaneV2, false},
                         {VeskThemeStyle::vesk, true},
                         {VeskThemeStyle::yssel, false}};
} // namespace

TEST(VeskPanelBackingTest, ADialogPanelsCornersShowThePageBehindAndItsInsideIsSurface) {
    for (const Case &c : kRounded) {
        KitTestLook look(c.style, c.light);
        PaintedPage page;
        page.resize(500, 300);
        auto *panel = new VeskDialogPanel(VeskText::primary13(QStringLiteral("Amount")), 400, &page);
        panel->setGeometry(40, 40, 400, 200);
        const QImage img = shot(&page);
        const QPoint corner(40, 40);
        EXPECT_EQ(at(img, corner), kPage) << "style " << int(c.style) << " light " << c.light;
        EXPECT_EQ(at(img, QPoint(240, 230)), VeskTheme::application().data().colors().surface)
            << "style " << int(c.style) << " light " << c.light;
    }
}

TEST(VeskPanelBackingTest, TheHelpDialogsCornersShowThePageBehind) {
    KitTestLook look(VeskThemeStyle::dorvaneV2);
    PaintedPage page;
    page.resize(600, 600);
    auto *help = new DepositWithdrawHelp(QStringLiteral("Ridovuvi"), &page);
    help->setGeometry(20, 20, 540, 400);
    const QImage img = shot(&page);
    EXPECT_EQ(at(img, QPoint(20, 20)), kPage);
}

TEST(VeskPanelBackingTest, ASidePanelsContentSitsOnThePanelFill) {
    for (VeskThemeStyle style : {VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2}) {
        KitTestLook look(style, false);
        PaintedPage page;
        page.resize(420, 300);
        auto *panel = new VeskSidePanel(
            QStringLiteral("Block 812 312"), VeskText::secondary12(QStringLiteral("Height")), [] {}, {}, &page);
        panel->setGeometry(10, 10, 380, 260);
        const QImage img = shot(&page);
        const VeskThemeData &t = VeskTheme::application().data();
        const QColor fill = t.chrome().panelDecoration(t.colors()).color;
        // Below the one-line content, inside the scrolling area.
        EXPECT_EQ(at(img, QPoint(10 + 190, 10 + 220)), fill) << "style " << int(style);
        EXPECT_EQ(at(img, QPoint(10, 10)), kPage) << "style " << int(style);
    }
}
