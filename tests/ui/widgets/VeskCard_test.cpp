#include "tests/support/QtPrinters.h"
#include "tests/ui/widgets/KitTestLook.h"
#include "ui/theme/VeskBoxShadow.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/containers/VeskAlertCard.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskSidePanel.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
TEST(VeskCardTest, WithoutHeaderOnlyTheContentWithItsPadding) {
    auto *content = new QLabel("balance");
    VeskCard card(content);
    card.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(card.findChild<QWidget *>("cardHeaderRow"));
    EXPECT_FALSE(card.closeButton());
    EXPECT_EQ(content->mapTo(&card, QPoint(0, 0)).x() >= 16, true);
}

TEST(VeskCardTest, TheBevelledLookMovesTheTitleIntoATitleBar) {
    KitTestLook look(VeskThemeStyle::win95);
    VeskCardOptions o;
    o.title = QStringLiteral("Peers");
    o.subtitle = QStringLiteral("Connected nodes");
    o.withCloseButton = true;
    VeskCard card(new QLabel("list"), o);
    card.show();
    ASSERT_TRUE(card.titleBar());
    EXPECT_EQ(card.titleBar()->height(), 33);
    auto *title = card.titleBar()->findChild<VeskTextView *>("cardTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->currentColor(), QColor(Qt::white));
    EXPECT_TRUE(card.titleBar()->isAncestorOf(card.closeButton()));
    auto *subtitle = card.findChild<VeskTextView *>("cardSubtitle");
    ASSERT_TRUE(subtitle);
    EXPECT_EQ(subtitle->currentColor(), veskArgb(0xFF404040)); // textHint
    EXPECT_FALSE(card.titleBar()->isAncestorOf(subtitle));
}

TEST(VeskCardTest, ErrorTextWinsOverTheSubtitleAndCloseButtonsFollowTheLook) {
    VeskCardOptions o;
    o.title = QStringLiteral("Send");
    o.subtitle = QStringLiteral("to an address");
    o.errorText = QStringLiteral("Invalid address");
    o.withCloseButton = true;
    VeskCard card(new QLabel("form"), o);
    {
        KitTestLook look(VeskThemeStyle::vesk);
        EXPECT_TRUE(card.findChild<VeskTextView *>("cardError"));
        EXPECT_FALSE(card.findChild<VeskTextView *>("cardSubtitle"));
        EXPECT_EQ(card.findChild<VeskTextView *>("cardError")->currentColor(), veskArgb(0xFFFF0000));
        EXPECT_TRUE(qobject_cast<VeskButton *>(card.closeButton()));
    }
    {
        KitTestLook look(VeskThemeStyle::dorvaneV2);
        EXPECT_TRUE(qobject_cast<VeskIconBoxButton *>(card.closeButton()));
        EXPECT_EQ(card.cornerRadius(), 8);
    }
    {
        KitTestLook look(VeskThemeStyle::yssel);
        EXPECT_EQ(card.cornerRadius(), 4); // the terminal look's regular radius
    }
}

TEST(VeskCardTest, HeaderActionFollowsTheTitleAcrossLookSwitches) {
    // The action moves between the header row and the bevelled title bar.
    VeskCardOptions o;
    o.title = QStringLiteral("Balance");
    o.headerAction = new QLabel("Refresh");
    QPointer<QWidget> action = o.headerAction;
    VeskCard card(new QLabel("0.1 BTC"), o);
    card.show();
    for (VeskThemeStyle style : {VeskThemeStyle::win95, VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2}) {
        KitTestLook look(style);
        QCoreApplication::processEvents();
        ASSERT_TRUE(action);
        EXPECT_TRUE(action->isVisible()) << int(style);
        EXPECT_TRUE(card.isAncestorOf(action)) << int(style);
    }
}

TEST(VeskCardTest, AButtonActionOnTheTitleBarTakesItsWhiteCaption) {
    VeskCardOptions o;
    o.title = QStringLiteral("Balance");
    VeskButtonOptions ghost;
    ghost.variant = ButtonVariant::ghost;
    auto *refresh = new VeskButton(QStringLiteral("Refresh"), VeskButton::sync([] {}), ghost);
    o.headerAction = refresh;
    VeskCard card(new QLabel("0.1 BTC"), o);
    {
        KitTestLook look(VeskThemeStyle::win95);
        EXPECT_EQ(refresh->options().textColor, QColor(Qt::white));
    }
    KitTestLook look(VeskThemeStyle::vesk);
    EXPECT_EQ(refresh->options().textColor, std::nullopt);
}

TEST(VeskCardTest, AnUntitledCardKeepsItsHeaderActionHiddenButOwned) {
    VeskCardOptions o;
    o.headerAction = new QLabel("Refresh");
    QPointer<QWidget> action = o.headerAction;
    {
        VeskCard card(new QLabel("0.1 BTC"), o);
        card.show();
        KitTestLook look(VeskThemeStyle::win95);
        QCoreApplication::processEvents();
        ASSERT_TRUE(action);
        EXPECT_FALSE(action->isVisible());
    }
    EXPECT_FALSE(action); // deleted with the card, not leaked
}

TEST(VeskCardTest, CloseRunsOnClose) {
    int closes = 0;
    VeskCardOptions o;
    o.withCloseButton = true;
    o.onClose = [&]() -> QCoro::Task<void> {
        ++closes;
        co_return;
    };
    VeskCard card(new QLabel("x"), o);
    card.closeCard();
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 1);
}

TEST(VeskAlertCardTest, DorvaneHasOneConfirmButtonOthersCancelAndConfirm) {
    VeskAlertCard card(QStringLiteral("Update available"), QStringLiteral("Version 2 is out"), VeskButton::sync([] {}),
                       {}, QStringLiteral("Update"), QStringLiteral("Hide Alert"));
    {
        KitTestLook look(VeskThemeStyle::vesk);
        EXPECT_TRUE(card.findChild<VeskButton *>("alertCancel"));
        EXPECT_EQ(card.findChild<VeskButton *>("alertCancel")->label(), "Hide Alert");
        EXPECT_EQ(card.findChild<VeskButton *>("alertConfirm")->options().variant, ButtonVariant::secondary);
    }
    {
        KitTestLook look(VeskThemeStyle::dorvaneV2);
        EXPECT_FALSE(card.findChild<VeskButton *>("alertCancel"));
        auto *confirm = card.findChild<VeskButton *>("dialogActionButton");
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->label(), "Update");
        EXPECT_TRUE(card.card()->closeButton());
        EXPECT_EQ(card.card()->width(), 512);
    }
}

TEST(VeskSidePanelTest, ContentScrollsUnderAFixedHeader) {
    int closed = 0;
    auto *tall = new QLabel("content");
    tall->setMinimumHeight(2000);
    VeskSidePanel panel(QStringLiteral("Block 812 312"), tall, [&] { ++closed; });
    panel.resize(380, 500);
    panel.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.width(), 380);
    auto *scroll = panel.findChild<QScrollArea *>("sidePanelScroll");
    ASSERT_TRUE(scroll);
    EXPECT_LT(scroll->height(), 500);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    auto *close = panel.findChild<VeskIconBoxButton *>("sidePanelClose");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->size(), QSize(28, 28));
}
} // namespace

namespace {
// The largest difference of any channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

QImage shadowImage(const VeskBoxShadow &shadow, const QRectF &box, qreal radius, qreal ratio, bool kept) {
    QImage image(QSize(240, 160) * int(ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter p(&image);
    if (kept) shadow.paint(p, box, radius);
    else shadow.paintRings(p, box, radius);
    return image;
}
} // namespace

// A card's shadow comes from a small kept image stretched over the box: it
// draws what the rings draw, at any size, and a new colour, blur, spread or
// radius (a look switch) draws the new shadow, not the kept one.
TEST(VeskBoxShadowTest, TheKeptShadowDrawsWhatTheRingsDrawForEveryLookAndSize) {
    struct Case {
        QColor color;
        QPointF offset;
        qreal blur, spread, radius;
        QRectF box;
        qreal ratio;
    };
    const Case cases[] = {
        {QColor(0, 0, 0, 40), {0, 1}, 2, 2, 12, {20, 20, 200, 120}, 1},
        {QColor(0, 0, 0, 40), {0, 1}, 2, 2, 12, {30, 10, 90, 60}, 1},     // another size, the same kept image
        {QColor(200, 0, 0, 90), {0, 1}, 2, 2, 12, {20, 20, 200, 120}, 1}, // another colour
        {QColor(200, 0, 0, 90), {0, 1}, 2, 2, 4, {20, 20, 200, 120}, 1},  // another radius
        {QColor(0, 0, 80, 120), {2, 3}, 6, 0, 8, {24, 16, 180, 110}, 1},
        {QColor(0, 0, 80, 120), {0, 0}, 3, 1, 8, {24, 16, 180, 110}, 1},  // a blur of half pixels
        {QColor(0, 0, 0, 60), {0, 1}, 0, 2, 6, {20, 20, 200, 120}, 1},    // no blur
        {QColor(0, 0, 0, 40), {0, 1}, 2, 2, 12, {20, 20, 200, 120}, 2},   // a high-density screen
        {QColor(0, 0, 0, 40), {0, 1}, 2, 2, 12, {20.5, 20, 200, 120}, 1}, // between pixels: drawn as rings
        {QColor(0, 0, 0, 90), {0, 1}, 2, 2, 40, {20, 20, 60, 50}, 1},     // smaller than its corners
    };
    for (const Case &c : cases) {
        const VeskBoxShadow shadow{c.color, c.offset, c.blur, c.spread};
        const QImage rings = shadowImage(shadow, c.box, c.radius, c.ratio, false);
        for (int time = 0; time < 2; ++time) {
            const QImage kept = shadowImage(shadow, c.box, c.radius, c.ratio, true);
            EXPECT_LE(largestDifference(kept, rings), 2)
                << c.color.name(QColor::HexArgb).toStdString() << " blur " << c.blur << " radius " << c.radius
                << " box " << c.box.width() << "x" << c.box.height() << " ratio " << c.ratio << " time " << time;
        }
    }
}
