// The notification bell of the started program while toasts show: it opens
// at the first click, and a toast that comes while its panel is open leaves
// the panel's controls uncovered.
#include "tests/support/program/StartedProgram.h"

#include "core/providers/notifications/NotificationProvider.h"
#include "core/utils/ServiceLocator.h"
#include "ui/frame/notifications/VeskNotification.h"

#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

class BellWithToasts : public ::testing::Test {
protected:
    void SetUp() override {
        program.startDaemon().post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
        ASSERT_TRUE(program.openHome(StartedProgram::kSmallWindow));
        ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute")}));
    }
    // A toast the program shows, as after "Copy auction ID".
    void toast(const QString &title) {
        locator().get<NotificationProvider>()->add(QStringLiteral("Auction ID copied to clipboard"),
                                                   DialogType::success, title);
        ASSERT_TRUE(program.waitFor([&] { return !shownToasts().isEmpty(); })) << "no toast shows";
    }
    QList<QWidget *> shownToasts() const {
        QList<QWidget *> out;
        for (VeskNotification *card : program.window()->findChildren<VeskNotification *>())
            if (card->isVisible()) out << card;
        return out;
    }
    static QRect inWindow(const QWidget *w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

    StartedProgram program;
};

TEST_F(BellWithToasts, TheBellOpensWhileAToastShows) {
    ASSERT_NO_FATAL_FAILURE(toast(QStringLiteral("Copied")));
    ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("notificationBellButton")));
    EXPECT_TRUE(program.waitFor([&] { return program.find(QStringLiteral("notificationPanel")) != nullptr; }, 3000))
        << "the bell did not open its panel";
}

TEST_F(BellWithToasts, AToastLeavesTheOpenPanelsControlsUncovered) {
    ASSERT_NO_FATAL_FAILURE(toast(QStringLiteral("Copied")));
    // Its time runs out.
    ASSERT_TRUE(program.clock().skipUntil([&] { return shownToasts().isEmpty(); }, 10000)) << "the toast never went";
    ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("notificationBellButton")));
    QWidget *panel = program.waitForWidget(QStringLiteral("notificationPanel"), 3000);
    ASSERT_TRUE(panel);
    QWidget *clearAll = program.waitForWidget(QStringLiteral("notificationsClearAll"), 3000);
    ASSERT_TRUE(clearAll);
    locator().get<NotificationProvider>()->add(QStringLiteral("Price alert reached"), DialogType::info,
                                               QStringLiteral("Alert Set"));
    // The panel lists it at once; a toast, where one shows, keeps off the panel.
    program.waitFor([] { return false; }, 300);
    ASSERT_TRUE(panel->isVisible()) << "the toast closed the panel";
    for (QWidget *card : shownToasts())
        EXPECT_FALSE(inWindow(card).intersects(inWindow(panel)))
            << "a toast at (" << inWindow(card).x() << ", " << inWindow(card).y() << ") covers the panel";
    QWidget *there = program.window()->childAt(clearAll->mapTo(program.window(), clearAll->rect().center()));
    EXPECT_TRUE(there == clearAll || clearAll->isAncestorOf(there)) << "something lies over \"Clear all\"";
}

} // namespace
