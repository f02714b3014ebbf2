// The controls that sit against the main window's edges, the page's back
// arrow at the top left and the notification bell at the top right, reached
// from the keyboard in every look at 100 % and 200 %: their focus ring is
// whole, even on every side, keeps off the window's edge and off the picture
// it marks, and the bars keep their own heights.
#include "core/providers/notifications/NotificationProvider.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/support/ui/PageShots.h"
#include "ui/frame/notifications/NotificationBell.h"
#include "ui/shell/nav/TopNav.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskAppBar.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskPage.h"

#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Where the picture of `button` is drawn in the window now: the pixels that
// change when it is tinted clear.
QRect iconInk(VeskButton *button, QWidget *window) {
    const QImage shown = window->grab().toImage();
    const std::optional<QColor> tint = button->options().textColor;
    button->setTextColor(QColor(Qt::transparent));
    const QImage clear = window->grab().toImage();
    button->setTextColor(tint);
    const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
    QRect out;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shown.pixel(x, y) != clear.pixel(x, y)) out |= QRect(x, y, 1, 1);
    return out;
}

struct EdgeControl {
    const char *what;
    // Builds the control into the window (laid out to fill it) and answers it.
    std::function<VeskButton *(QWidget *window)> build;
};

class WindowEdgeRingsTest : public ::testing::TestWithParam<VeskThemeStyle> {
protected:
    void SetUp() override {
        locator().reset();
        locator().registerSingleton(std::make_shared<NotificationProvider>());
    }
    void TearDown() override {
        VeskTheme::application().setTextScale(1.0);
        locator().reset();
    }
};

TEST_P(WindowEdgeRingsTest, TheRingOfAControlAtTheWindowsEdgeIsWholeEvenAndClearOfEdgeAndPicture) {
    KitTestLook look(GetParam());
    const EdgeControl controls[] = {
        {"back arrow",
         [](QWidget *window) {
             auto *body = new QWidget;
             auto *col = new QVBoxLayout(body);
             col->addWidget(new VeskButton(QStringLiteral("Apply"), VeskButton::sync([] {})));
             auto *page = new VeskPage(new QLabel(QStringLiteral("Back to settings")), body, [] {});
             window->layout()->addWidget(page);
             return static_cast<VeskAppBar *>(page->appBar())->backButton();
         }},
        {"bell",
         [](QWidget *window) {
             auto *bell = new NotificationBell;
             auto *nav =
                 new TopNav(nullptr, {}, new VeskButton(QStringLiteral("Network"), VeskButton::sync([] {})), bell);
             window->layout()->addWidget(nav);
             static_cast<QVBoxLayout *>(window->layout())->addStretch(1);
             return bell->button();
         }},
    };
    for (const EdgeControl &control : controls)
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(control.what) + " at " + std::to_string(int(scale * 100)) + " %");
            VeskTheme::application().setTextScale(scale);
            auto window = keyboardWindow(1200, 600);
            auto *col = new QVBoxLayout(window.get());
            col->setContentsMargins(0, 0, 0, 0);
            VeskButton *target = control.build(window.get());
            ASSERT_TRUE(target);
            QCoreApplication::processEvents();
            const QRect picture = iconInk(target, window.get());
            ASSERT_FALSE(picture.isEmpty()) << "the picture is drawn";

            // From the keyboard: Tab round the window to the control.
            for (VeskButton *other : window->findChildren<VeskButton *>())
                if (other != target) focusOn(other, Qt::MouseFocusReason);
            ASSERT_NE(QApplication::focusWidget(), target);
            for (int i = 0; i < 6 && QApplication::focusWidget() != target; ++i) pressKey(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), target);
            VeskFocusRing *ring = VeskFocusRing::current();
            ASSERT_TRUE(ring);
            ASSERT_EQ(ring->target(), target);
            const QRectF r = ring->ringRect().translated(ring->parentWidget()->mapTo(window.get(), QPoint(0, 0)));
            const qreal half = VeskFocusRing::kWidth / 2;
            const QRectF line = r.adjusted(-half, -half, half, half);
            EXPECT_TRUE(QRectF(window->rect()).adjusted(1, 1, -1, -1).contains(line))
                << "the whole line in the window, off its edge: " << line.x() << ',' << line.y() << ' ' << line.width()
                << 'x' << line.height();
            // As far from the control's outline on every side.
            const QRectF outline(target->mapTo(window.get(), QPoint(0, 0)), target->size());
            const qreal d = outline.left() - r.left();
            EXPECT_EQ(qAbs(d), VeskFocusRing::kGap + half);
            EXPECT_EQ(outline.top() - r.top(), d);
            EXPECT_EQ(r.right() - outline.right(), d);
            EXPECT_EQ(r.bottom() - outline.bottom(), d);
            // Not over the picture.
            EXPECT_TRUE(r.adjusted(half, half, -half, -half).contains(QRectF(picture)))
                << "the picture at " << picture.x() << ',' << picture.y() << ' ' << picture.width() << 'x'
                << picture.height();
            const QImage shot = window->grab().toImage();
            EXPECT_EQ(shot.pixelColor(qRound(r.center().x()), qRound(r.top())).rgb(),
                      VeskTheme::of(target).colors().primary.rgb())
                << "its top side drawn";
            EXPECT_EQ(iconInk(target, window.get()), picture) << "the picture where it was";
            // The bars keep their heights, the bell its place at the end.
            if (auto *page = window->findChild<VeskPage *>(); page && scale == 1.0) {
                EXPECT_EQ(page->appBar()->height(), VeskAppBar::kHeight);
            }
            if (auto *nav = window->findChild<TopNav *>(); nav && scale == 1.0) {
                EXPECT_EQ(nav->height(), TopNav::barHeight);
                EXPECT_EQ(nav->width() - target->mapTo(nav, QPoint(target->width(), 0)).x(),
                          GetParam() == VeskThemeStyle::win95 ? TopNav::bevelEndPadding : 0);
            }
            savePageShot(window.get(), QStringLiteral("edge-ring-%1-%2-%3")
                                           .arg(QString::fromLatin1(control.what).replace(u' ', u'-'))
                                           .arg(toName(GetParam()))
                                           .arg(int(scale * 100)));
        }
}

INSTANTIATE_TEST_SUITE_P(Looks, WindowEdgeRingsTest,
                         ::testing::Values(VeskThemeStyle::vesk, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2,
                                           VeskThemeStyle::win95),
                         [](const auto &info) { return toName(info.param).toStdString(); });

} // namespace
