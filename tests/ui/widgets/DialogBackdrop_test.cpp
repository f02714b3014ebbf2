// A dialog opened while something only passes over the window (a toast, a
// tooltip): its blurred backdrop is the window as it stays, and the tooltip
// goes, so neither outlives its time frozen in or over the dialog.
#include "core/utils/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ui/HoverEvents.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/feedback/VeskToast.h"
#include "ui/widgets/feedback/VeskTooltip.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A box of one fill: the same pixels whatever the look.
class Box : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0x20, 0x40, 0xA0)); }
};

QCoro::Task<void> opened(QCoro::Task<QVariant> dialog) { co_await std::move(dialog); }

struct Backdrop : ::testing::Test {
    FakeClock clock;
    std::unique_ptr<QWidget> window{testWindow(800, 500)};
    QWidget *control = nullptr;
    void SetUp() override {
        // A page of plain fill with a control at the top right, under where
        // the toasts and the control's tooltip show.
        QPalette white = window->palette();
        white.setColor(QPalette::Window, Qt::white);
        window->setPalette(white);
        window->setAutoFillBackground(true);
        control = new Box(window.get());
        control->setGeometry(700, 20, 80, 24);
        control->show();
    }
    VeskDialogRoute *open(const QString &title, QWidget *content, VeskDialogRouteOptions options) {
        detach(opened(VeskDialogRoute::open(
            window.get(), title, [content] { return content; }, options)));
        const QList<VeskDialogRoute *> open = VeskDialogRoute::openIn(window.get());
        return open.isEmpty() ? nullptr : open.last();
    }
    // What a blurred dialog opened now draws of its backdrop, the dialog's
    // own box left out.
    QImage backdrop() {
        VeskDialogRoute *route = open(QStringLiteral("Daemon Status"), new QLabel(QStringLiteral("-")),
                                      VeskDialogRouteOptions{.blur = true});
        if (!route) return {};
        QImage shot = route->grab(QRect(0, 0, 800, 120)).toImage();
        QPointer<VeskDialogRoute> gone = route;
        route->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_FALSE(gone) << "the dialog outlived its close";
        return shot;
    }
};

TEST_F(Backdrop, ABlurredBackdropLeavesOutWhatOnlyPassesOverTheWindow) {
    struct Case {
        const char *name;
        std::function<void(Backdrop &)> pass;
    };
    const Case cases[] = {
        {"a toast",
         [](Backdrop &b) {
             showVeskToast(b.window.get(), QStringLiteral("Alert Set"));
             b.clock.advance(300);
             QCoreApplication::processEvents();
         }},
        {"a tooltip",
         [](Backdrop &b) {
             VeskTooltip::attach(b.control, QStringLiteral("Settings"));
             enter(b.control);
             b.clock.advance(400 + 200);
         }},
    };
    const QImage plain = backdrop();
    ASSERT_FALSE(plain.isNull());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.pass(*this);
        EXPECT_EQ(backdrop(), plain) << "the backdrop holds " << c.name;
        // Gone again before the next case.
        clock.advance(6000);
        for (VeskTooltip *t : window->findChildren<VeskTooltip *>()) delete t;
        QCoreApplication::processEvents();
    }
}

// A blurred dialog that stays while the page under it changes (an editor
// leaves as the dialog comes back over the page it opened from) takes its
// picture again: of the page now there, without itself or a dialog over it.
TEST_F(Backdrop, ABlurredDialogRetakesItsBackdropOfThePageNowUnderIt) {
    control->hide();
    const QImage without = backdrop();
    control->show();
    const QImage with = backdrop();
    ASSERT_NE(without, with);
    QPointer<VeskDialogRoute> status =
        open(QStringLiteral("Daemon Status"), new QLabel(QStringLiteral("-")), VeskDialogRouteOptions{.blur = true});
    ASSERT_TRUE(status);
    control->hide();
    QPointer<VeskDialogRoute> over = open(QStringLiteral("Settings"), new QLabel(QStringLiteral("-")), {});
    ASSERT_TRUE(over);
    EXPECT_EQ(status->grab(QRect(0, 0, 800, 120)).toImage(), with);
    status->retakeBackdrop();
    EXPECT_EQ(status->grab(QRect(0, 0, 800, 120)).toImage(), without);
    over->close();
    status->close();
}

TEST_F(Backdrop, AControlsTooltipGoesWhenADialogCoversItAndNoneShowsUnderIt) {
    auto *tip = VeskTooltip::attach(control, QStringLiteral("Settings"));
    enter(control);
    clock.advance(400);
    ASSERT_TRUE(tip->isShown());
    auto *inside = new QLabel(QStringLiteral("Reset"));
    auto *insideTip = VeskTooltip::attach(inside, QStringLiteral("Reset to block"));
    QPointer<VeskDialogRoute> route = open(QStringLiteral("Chain settings"), inside, {});
    ASSERT_TRUE(route);
    EXPECT_FALSE(tip->isShown()) << "the gear's tooltip stayed over the dialog";
    enter(control);
    clock.advance(400);
    EXPECT_FALSE(tip->isShown()) << "a tooltip showed for a control under the dialog";
    // The dialog's own controls keep theirs.
    enter(inside);
    clock.advance(400);
    EXPECT_TRUE(insideTip->isShown());
    route->close();
}

} // namespace
