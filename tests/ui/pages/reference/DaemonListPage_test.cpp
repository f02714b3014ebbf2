// The reference page driven as a person would, against the stand-in daemon,
// with only the fake clock moving time: an update of its view model redraws
// in place and keeps what the user was doing.
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "tests/support/ui/KitKeyboard.h"
#include "ui/pages/reference/DaemonListPage.h"
#include "ui/pages/reference/DaemonListTableModel.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
class DaemonListPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        // The daemon has to be started before its port is read for the client below, and the
        // client's credentials come from the same directory the daemon was given.
        daemon.start();
        LocalAuth::configure(instance.dorvaneDir());
        locator().registerSingleton(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon.port()));
        // Sixteen daemons, more than the table shows at once.
        for (const char *name : {"dorvaned", "kalvo", "pellix", "calbrys", "hestrin", "zerith", "traviso", "grpcurl",
                                 "craveld", "pellixd", "ulvee", "solana", "jantro"})
            daemon.post(QStringLiteral("/state/binaries/set"), {{"name", name}, {"fields", nlohmann::json::object()}});
    }
    void TearDown() override { locator().reset(); }

    // The cast is unchecked and holds only while the page's table uses this model. The model's
    // rows are those left after the filter.
    DaemonListTableModel *rows(DaemonListPage *page) {
        return static_cast<DaemonListTableModel *>(page->table()->model());
    }
    // Waits, on the event loop, for the page to show what the daemon answered.
    bool shows(const std::function<bool()> &done) { return pollUntil(done, 10000); }

    // The order of these members matters: the daemon is built from the instance's directory, and
    // since destruction runs in reverse, the daemon goes before that directory does.
    TempInstance instance;
    StandinDaemon daemon{instance.dorvaneDir()};
    FakeClock clock;
};

TEST_F(DaemonListPageTest, AnUpdateKeepsTheFocusTheSelectionTheScrollAndTheTextBeingTyped) {
    auto window = keyboardWindow(600, 300);
    auto *page = new DaemonListPage;
    (new QVBoxLayout(window.get()))->addWidget(page);
    ASSERT_TRUE(shows([&] { return rows(page)->rowCount() == 16; }));
    // Kept to compare by address at the end: a rebuilt page would have another content widget.
    QWidget *content = page->builder()->content();

    // The user types half a filter, picks a row, scrolls, and goes on typing.
    auto *editor = page->filter()->lineEdit();
    focusOn(editor, Qt::MouseFocusReason);
    QTest::keyClicks(editor, "r");
    const int shown = rows(page)->rowCount();
    // If all rows fitted, the scroll bar would have no range and the 40 set below would be cut
    // back to 0.
    ASSERT_GT(shown, page->table()->rowsPerPage()) << "the table must scroll";
    // The fourth row of the filtered list, remembered by id rather than by its place.
    const QString picked = rows(page)->rowId(3);
    page->table()->handleRowSelection(picked);
    page->table()->verticalScrollBar()->setValue(40);
    focusOn(editor, Qt::MouseFocusReason);
    editor->setCursorPosition(1);
    // Counted after the typing, the selection and the scrolling, so the renders these caused are
    // not taken for the update's.
    const int renders = page->builder()->renderCount();

    // The daemon's answer changes; the next poll brings it.
    daemon.post(QStringLiteral("/state/binaries/set"), {{"name", "enforcer"}, {"fields", {{"port", 50099}}}});
    // This only makes the poll due; the answer still arrives through the event loop, so the test
    // waits for it next.
    clock.advance(DaemonListViewModel::kPollMs);
    ASSERT_TRUE(shows([&] {
        for (const auto &r : rows(page)->shownRows())
            if (r.name == "enforcer") return r.port == 50099;
        // Enforcer not being listed counts as not yet shown, and the wait goes on.
        return false;
    }));
    // More renders with the same content widget: the update did reach the page, and was drawn into
    // what was there.
    EXPECT_GT(page->builder()->renderCount(), renders);
    EXPECT_EQ(page->builder()->content(), content) << "updated in place, not rebuilt";
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->text(), "r");
    EXPECT_EQ(editor->cursorPosition(), 1);
    EXPECT_EQ(page->table()->selectedRowId(), picked);
    EXPECT_EQ(page->table()->verticalScrollBar()->value(), 40);
    // Enforcer has an "r" in its name, so an unchanged count also means the update altered its row
    // rather than adding one.
    EXPECT_EQ(rows(page)->rowCount(), shown);
}

TEST_F(DaemonListPageTest, AFailedRefreshIsShownInWordsAndTheTypedTextSurvives) {
    auto window = keyboardWindow(600, 300);
    auto *page = new DaemonListPage;
    (new QVBoxLayout(window.get()))->addWidget(page);
    ASSERT_TRUE(shows([&] { return rows(page)->rowCount() == 16; }));
    QTest::keyClicks(page->filter()->lineEdit(), "pel");
    // Of the names set up, "pel" fits pellix and pellixd. The filter works on the rows already
    // loaded, with no step of the clock.
    EXPECT_EQ(rows(page)->rowCount(), 2);

    // Posted after the first load, so it hits the next poll. With one use it is spent there, and
    // the poll after that succeeds.
    daemon.post(
        QStringLiteral("/faults"),
        {{"method", "ListBinaries"}, {"times", 1}, {"error", {{"code", "unavailable"}, {"message", "daemon busy"}}}});
    clock.advance(DaemonListViewModel::kPollMs);
    ASSERT_TRUE(shows([&] { return page->errorLine()->isVisible(); }));
    EXPECT_TRUE(page->errorLine()->text().startsWith("Refresh failed: ")) << page->errorLine()->text().toStdString();
    EXPECT_TRUE(page->errorLine()->text().contains("daemon busy")) << page->errorLine()->text().toStdString();
    EXPECT_EQ(page->filter()->text(), "pel");
    EXPECT_EQ(rows(page)->rowCount(), 2) << "the last rows stay";

    clock.advance(DaemonListViewModel::kPollMs);
    EXPECT_TRUE(shows([&] { return !page->errorLine()->isVisible(); })) << "cleared by the next success";
}

TEST_F(DaemonListPageTest, AnUnansweredCallIsShownAsFailedAtItsTimeLimit) {
    auto window = keyboardWindow(600, 300);
    auto *page = new DaemonListPage;
    (new QVBoxLayout(window.get()))->addWidget(page);
    ASSERT_TRUE(shows([&] { return rows(page)->rowCount() == 16; }));
    // Held back for 60 s, well past the 10 s limit named in the expected text, so the real answer
    // cannot come first.
    daemon.post(QStringLiteral("/faults"), {{"method", "ListBinaries"}, {"times", 1}, {"delayMs", 60000}});
    clock.advance(DaemonListViewModel::kPollMs);
    // The first load is one call and the delayed poll the second. The limit may only be run out
    // once that call is under way, or there would be nothing to time out.
    ASSERT_TRUE(shows([&] { return daemon.calls(QStringLiteral("ListBinaries")).size() >= 2; }));
    // The limit runs on the fake clock, so the test need not sit through it.
    clock.advance(DaemonListViewModel::kCallLimitMs);
    ASSERT_TRUE(shows([&] { return page->errorLine()->isVisible(); }));
    EXPECT_EQ(page->errorLine()->text(), "Refresh failed: no answer within 10 s");
    EXPECT_EQ(rows(page)->rowCount(), 16);
    // Deleting the page also takes it out of its parent window, so the window does not delete it
    // again.
    delete page; // disposing the view model stops the poll while the call is still out
    daemon.post(QStringLiteral("/reset"));
}
} // namespace
