/*
 * Puts a real explorer page in a test window and gives tests short ways to look into it. Setup
 * swaps the process runner that opens links and the clipboard for recording ones, and teardown
 * puts them back after the window is gone. A test calls open() first, since the lookups read the
 * window and page it creates. The lookups search the live widget tree on each call, so they follow
 * panels, menus and dialogs as these come and go.
 */
#pragma once

#include "core/utils/Async.h"
#include "core/utils/Instance.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/ui/pages/chainexplorer/ExplorerFixture.h"
#include "ui/pages/chainexplorer/BlockStrip.h"
#include "ui/pages/chainexplorer/ChainBody.h"
#include "ui/pages/chainexplorer/ChainExplorerTab.h"
#include "ui/pages/chainexplorer/ExplorerDetail.h"
#include "ui/pages/chainexplorer/ExplorerPage.h"
#include "ui/widgets/containers/VeskDetailLine.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskSidePanel.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include <QVBoxLayout>

// A clipboard that keeps what it is given.
class ExplorerTestClipboard : public VeskClipboard {
public:
    void setText(const QString &text) override { held = text; }
    std::optional<QString> text() override { return held; }
    // Stays without a value until the first copy, so a test can tell "nothing copied" from "empty
    // text copied".
    std::optional<QString> held;
};

// The explorer page in a window against the stand-in, links and clipboard replaced.
class ExplorerPageTest : public ExplorerStandinTest {
protected:
    void SetUp() override {
        ExplorerStandinTest::SetUp();
        savedOpener = openUrlProcessRunner();
        // Keeps only the arguments, joined by spaces, and answers with a default result at once,
        // so no program is started. The runner is global and captures this fixture, so it must be
        // replaced before the fixture goes.
        openUrlProcessRunner() = [this](QString, QStringList args) -> QCoro::Task<ProcessResult> {
            opened.append(args.join(QLatin1Char(' ')));
            co_return ProcessResult{};
        };
        VeskClipboard::install(&clipboard);
    }
    void TearDown() override {
        // The window goes first, while the clipboard, the runner and the daemon its widgets may
        // use are still in place.
        window.reset();
        VeskClipboard::install(nullptr);
        openUrlProcessRunner() = savedOpener;
        ExplorerStandinTest::TearDown();
    }

    // Returns a value, so a failed wait is recorded with EXPECT and does not end the test; ASSERT
    // needs a void function.
    ChainExplorerTab *open(int width = 1280, int height = 860) {
        window = keyboardWindow(width, height);
        page = new ExplorerPage;
        auto *l = new QVBoxLayout(window.get());
        // Without margins the page is exactly as wide as the window, so a test picks the wide or
        // narrow layout by window size.
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(page);
        EXPECT_TRUE(pollUntil([&] { return stripShown(); }, 10000));
        // The page's layout passes, however slowly they come: the strip's
        // width, and so its range, is known only after them.
        runQueuedEvents();
        return tab();
    }
    ChainExplorerTab *tab() const { return page->tab(); }
    BlockStrip *strip() const { return tab()->chainBody()->strip(); }
    // The strip is made at the first overview.
    bool stripShown() const { return strip() && strip()->isVisible(); }
    VeskSidePanel *panel() const { return tab()->detail()->panel(); }
    QString panelTitle() const { return panel() ? panel()->accessibleText() : QString(); }
    // Waits until the side panel has that title.
    bool panelShows(const QString &title) {
        // Looks the panel up again on every try, so one replaced during the wait is still found.
        return pollUntil([&] { return tab()->detail()->isVisible() && panelTitle() == title; }, 10000);
    }
    template <class W>
    W *find(const QString &name) const {
        return window->findChild<W *>(name);
    }
    // The value of a panel's detail line, or none when the panel has no such line.
    std::optional<QString> detailValue(const QString &label) const {
        if (!panel()) return std::nullopt;
        // Detail lines are found by object name, "detail:" followed by the label.
        auto *line = panel()->findChild<VeskDetailLine *>(QStringLiteral("detail:") + label);
        if (!line) return std::nullopt;
        return line->valueView()->text();
    }
    // Matches a text view's whole text, not a part of it.
    bool panelHasText(const QString &text) const {
        if (!panel()) return false;
        for (auto *v : panel()->findChildren<VeskTextView *>())
            if (v->text() == text) return true;
        return false;
    }
    VeskMenuItem *menuItem(const QString &text) const {
        // Hidden items with the same text are passed over; null means none is visible.
        for (auto *item : window->findChildren<VeskMenuItem *>())
            if (item->accessibleText() == text && item->isVisible()) return item;
        return nullptr;
    }
    VeskDialogRoute *dialog() const {
        // Closed routes are skipped, so null means that no dialog is open; dialogs() counts by the
        // same rule.
        for (auto *d : VeskDialogRoute::openIn(window.get()))
            if (!d->isClosed()) return d;
        return nullptr;
    }
    int dialogs() const {
        int n = 0;
        for (auto *d : VeskDialogRoute::openIn(window.get())) n += d->isClosed() ? 0 : 1;
        return n;
    }

    ProcessRunner savedOpener;
    QStringList opened;
    ExplorerTestClipboard clipboard;
    std::unique_ptr<QWidget> window;
    // Owned by the window through its layout and deleted with it.
    ExplorerPage *page = nullptr;
};
