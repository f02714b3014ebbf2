#pragma once

#include "core/providers/chain/WalletReaderProvider.h"
#include "core/providers/chain/WalletWriterProvider.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/support/ui/PageShots.h"
#include "tests/ui/routing/RouterTestSupport.h"
#include "ui/routing/RouterOutlet.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/shell/ShellRouteTable.h"

#include <QLabel>
#include <QVBoxLayout>

// The wallet pages as the shell's route table builds them, shown by a router
// outlet in a window, against the stand-in's wallet manager, on the fake clock.
class WalletPageTest : public StandinProviderTest {
protected:
    static constexpr const char *kBelow = "BelowRoute";

    void SetUp() override {
        StandinProviderTest::SetUp();
        reader = std::make_shared<WalletReaderProvider>();
        locator().registerSingleton(reader);
        writer = std::make_shared<WalletWriterProvider>(instance.dorvaneDir());
        locator().registerSingleton(writer);
        awaitTask(writer->init());
        std::vector<RouteEntry> table = sidechainShellRoutes({}, restoreOptions);
        // A plain route of the test's own, so going back has somewhere to lead and shows by name
        // in the stack.
        table.push_back(plainEntry(kBelow));
        router = std::make_shared<RootRouter>(std::move(table));
        window = keyboardWindow(1000, 760);
        // The layout hands the outlet to the window, which deletes it; the pointer must not be
        // used after the window is reset.
        outlet = new RouterOutlet(router);
        (new QVBoxLayout(window.get()))->addWidget(outlet);
    }
    void TearDown() override {
        // The widgets go first, and deferred deletions are flushed before the providers are
        // disposed, so no page outlives what it reads.
        window.reset();
        router.reset();
        flushDeletes();
        writer->dispose();
        reader->dispose();
        StandinProviderTest::TearDown();
    }

    // Places the route on top (with a page beneath when asked), without guards.
    QWidget *open(RouteValue route, bool withPageBelow) {
        if (withPageBelow) router->pushEntry(RouteValue(QString::fromLatin1(kBelow)));
        router->pushEntry(std::move(route));
        QCoreApplication::processEvents();
        return router->topPage();
    }
    void wallets(const char *action, const Json &body = Json::object()) {
        daemon.post(QStringLiteral("/state/wallets/") + action, body);
    }
    void fault(const char *method, const Json &error, int times = 0) {
        // With times at 0 the field is left out, so the request sets no limit; a 2 asks for two
        // failures.
        Json body{{"method", method}, {"error", error}};
        if (times > 0) body["times"] = times;
        daemon.post("/faults", body);
    }
    std::vector<Json> payloads(const char *method) {
        std::vector<Json> out;
        for (const Json &call : daemon.calls(QString::fromLatin1(method))) out.push_back(call["payload"]);
        return out;
    }
    // Every line the program logged so far, as one text.
    QString logged() const { return log.lines().join(QLatin1Char('\n')); }

    FakeClock clock;
    std::shared_ptr<WalletReaderProvider> reader;
    std::shared_ptr<WalletWriterProvider> writer;
    std::shared_ptr<RootRouter> router;
    std::unique_ptr<QWidget> window;
    RouterOutlet *outlet = nullptr;
    ViewBuilder restoreOptions = [](QWidget *parent) {
        // Parented to the caller's widget, which then owns it; the object name lets a test find
        // it.
        auto *panel = new QLabel(QStringLiteral("restore panel"), parent);
        panel->setObjectName(QStringLiteral("restorePanel"));
        return panel;
    };
};
