/*
 * Takes the update pill from a finished version check to the two ways out of its dialog. SetUp
 * serves a version manifest from a local TLS server, waits for the check and only then builds the
 * indicator, so each test starts with an update on offer. The tests press the pill, find the
 * dialog's buttons by label and read the outcome from the provider, the captured log and the
 * server's list of requests.
 */
#include "ui/frame/nav/BottomNavIndicators.h"

#include "core/providers/updates/UpdateProvider.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LocalUpdateProvider.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include <QAccessible>
#include <gtest/gtest.h>

namespace {

class UpdatePillTest : public ::testing::Test {
protected:
    // One certificate serves the whole suite; each test's server and provider are built from it,
    // so it is deleted only after the last test.
    static void SetUpTestSuite() { cert = new TestCertificate(); }
    static void TearDownTestSuite() {
        delete cert;
        cert = nullptr;
    }
    void SetUp() override {
        Environment::overrideInTest(true);
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
        server = std::make_unique<LocalHttpServer>(cert->serverTls());
        // Only the manifest is answered with 200. Any other path, a script under /src/ included,
        // gets a 404, which gives the update test its failure.
        server->answer = [](const LocalHttpServer::Request &r) -> std::optional<LocalHttpServer::Response> {
            if (r.path == "/versions.json")
                return LocalHttpServer::Response{200, "application/json",
                                                 R"({"ridovuvi":{"linux":{"version":"9.9.9"}}})"};
            return LocalHttpServer::Response{404, "text/plain", "not found"};
        };
        provider = localUpdateProvider(*server, *cert, log.logger());
        locator().registerSingleton(provider);
        awaitTask(provider->checkNow());
        // A fatal failure here leaves window null; TearDown still runs and copes, since deleting a
        // null pointer does nothing.
        ASSERT_TRUE(provider->updateAvailable());
        window = testWindow(900, 500);
        indicator = new UpdateIndicator(window);
        indicator->move(600, 400);
        indicator->show();
    }
    void TearDown() override {
        // The window takes its child, the indicator, with it, and pending deletions are run while
        // the provider is still usable.
        delete window;
        flushDeletes();
        provider->dispose();
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }
    VeskButton *dialogButton(const QString &label) {
        // The result of the wait is not checked: if no dialog opens within two seconds the search
        // still runs and may return null, so callers assert on the pointer.
        pollUntil([&] { return !VeskDialogRoute::openIn(window).isEmpty(); }, 2000);
        for (auto *b : window->findChildren<VeskButton *>())
            if (b->label() == label && b->isVisible()) return b;
        return nullptr;
    }
    int scriptReads() const {
        int n = 0;
        for (const auto &r : server->requests)
            if (r.path.startsWith("/src/")) ++n;
        return n;
    }
    void press() {
        // Presses through the accessibility action, so the test does not depend on where the pill
        // lies.
        static_cast<VeskTappable *>(indicator->pill())->doAccessibleAction(QAccessibleActionInterface::pressAction());
    }

    static inline TestCertificate *cert = nullptr;
    CapturedLog log;
    std::unique_ptr<LocalHttpServer> server;
    std::shared_ptr<UpdateProvider> provider;
    QWidget *window = nullptr;
    UpdateIndicator *indicator = nullptr;
};

TEST_F(UpdatePillTest, HideAlertRemovesThePill) {
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->pill()->toolTip(), "Update to v9.9.9");
    press();
    VeskButton *hide = dialogButton(QStringLiteral("Hide Alert"));
    ASSERT_NE(hide, nullptr);
    ASSERT_NE(dialogButton(QStringLiteral("Update")), nullptr);
    hide->click();
    ASSERT_TRUE(pollUntil([&] { return VeskDialogRoute::openIn(window).isEmpty(); }, 2000));
    EXPECT_FALSE(indicator->isVisible());
    // Hiding must reach the provider's state and not just the widget.
    EXPECT_FALSE(provider->updateAvailable());
}

TEST_F(UpdatePillTest, UpdateClosesTheDialogAndRunsTheUpdateOnceAndLogsItsFailure) {
    press();
    VeskButton *update = dialogButton(QStringLiteral("Update"));
    ASSERT_NE(update, nullptr);
    update->click();
    ASSERT_TRUE(pollUntil([&] { return VeskDialogRoute::openIn(window).isEmpty(); }, 2000));
    // The failure is logged some time after the click, so the test waits for it; the requests are
    // counted only then, when a second run would show as a second script read.
    ASSERT_TRUE(
        pollUntil([&] { return log.has(Logger::Level::Error, QStringLiteral("performUpdate failed: ")); }, 5000));
    EXPECT_EQ(scriptReads(), 1);
}

} // namespace
