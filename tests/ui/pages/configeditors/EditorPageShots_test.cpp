// Every editor and the restart page drawn in every look, secrets masked and
// shown, for a person to look at: scripts/page-pictures writes them
// (RIDOVUVI_PAGE_SHOTS=<dir>). The editors' case also checks what each shows
// first; the restart page's only draws, so without the folder it is skipped.
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/logs/LogProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "tests/support/ui/PageShots.h"
#include "tests/ui/pages/ShownTexts.h"
#include "tests/ui/pages/configeditors/ConfigEditorPageFixture.h"
#include "ui/pages/configeditors/BitcoinConfEditorPage.h"
#include "ui/pages/configeditors/EnforcerConfEditorPage.h"
#include "ui/pages/configeditors/SidechainConfEditorPage.h"
#include "ui/pages/l1restart/L1RestartPage.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/buttons/VeskButton.h"

#include <QDir>

namespace {

// Both cases start from an enforcer config that holds a password, so the masked and the shown
// pictures have something to differ by. Pictures go through shoot(), which always draws the window
// and writes a file only when a folder was given, so the drawing itself is tested without one too.
class EditorPageShots : public ConfigEditorPageTest {
protected:
    void SetUp() override {
        ConfigEditorPageTest::SetUp();
        // The base SetUp has already created the providers, before this text was stored, so they
        // are reloaded to pick it up.
        configs("enforcer", {{"text", "node-rpc-user=stale\nnode-rpc-pass=Pw-enforcer-7\nenable-mempool=true\n"}});
        reloadProviders();
        // An unset variable reads as an empty string, which shoot() takes as "write nothing".
        dir = qEnvironmentVariable("RIDOVUVI_PAGE_SHOTS");
        if (!dir.isEmpty()) QDir().mkpath(dir);
    }
    void TearDown() override {
        // The look belongs to the whole application. Left as the last picture set it, it would
        // carry over into the tests that run after this one.
        VeskTheme::application().setData(previousLook);
        ConfigEditorPageTest::TearDown();
    }
    // Takes only the style from the bundle. Brightness, main colour and font stay fixed, so two
    // pictures of a page differ by their style alone.
    void look(const VeskThemeBundle &b) {
        VeskTheme::application().setData(
            VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), VeskFontValues::inter, b.style));
    }
    // Grabs the window once the page shows and its layouts ran; saves it when asked to.
    void shoot(QWidget *page, const QString &name) {
        // ASSERT_ returns from this helper only: after a failure here the caller still goes on
        // with its next step.
        ASSERT_TRUE(waitFor([&] { return page->isVisible(); }));
        // A null receiver means the relayouts waiting for any widget are delivered first. The pass
        // after it handles what they queued, so the grab has the final geometry.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        const QImage image = window->grab().toImage();
        ASSERT_FALSE(image.isNull());
        if (!dir.isEmpty()) {
            ASSERT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
        }
    }
    // `texts`: what the editor shows first, whole inside the window.
    template <class Page>
    void shootEditor(Page *page, const QString &name, const QStringList &texts) {
        // The config arrives asynchronously, and the edit below appends to the working text, so
        // that text has to be there first.
        ASSERT_TRUE(waitFor([&] { return page->model().hasWorkingConfig(); }));
        // An edit, so the diff and the status show something.
        page->model().updateFromRawText(page->model().workingConfigText() + QStringLiteral("# edited\n"));
        shoot(page, name + QStringLiteral("-masked"));
        SCOPED_TRACE(name.toStdString());
        expectShownInside(window.get(), texts);
        page->model().setSecretsShown(true);
        shoot(page, name + QStringLiteral("-shown"));
        // Deleting the page also takes it out of the window's layout, so the next editor gets the
        // whole window.
        delete page;
    }

    QString dir;
    // Read when the fixture is constructed, before SetUp and before the first look(), so it holds
    // the look from outside the test.
    VeskThemeData previousLook = VeskTheme::application().data();
};

// In every look each editor shows its title, its actions and its preview
// whole inside the window (a picture of each with RIDOVUVI_PAGE_SHOTS).
TEST_F(EditorPageShots, EveryEditorShowsItsTitleActionsAndPreviewInsideTheWindowInEveryLook) {
    // Made once for all pages: a widget takes only one layout, so place(), which makes a new one
    // at each call, cannot serve a loop.
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        look(b);
        auto *bitcoinPage = new BitcoinConfEditorPage;
        layout->addWidget(bitcoinPage);
        shootEditor(bitcoinPage, b.id() + QStringLiteral("-bitcoin"),
                    {"Back to settings", "Conf File Configurator", "Reset", "Save", "Apply", "Your Changes"});
        auto *enforcerPage = new EnforcerConfEditorPage;
        layout->addWidget(enforcerPage);
        shootEditor(enforcerPage, b.id() + QStringLiteral("-enforcer"),
                    {"Back to settings", "Enforcer Conf Configurator", "Reset", "Save", "CLI Preview:"});
        auto *sidechainPage = new SidechainConfEditorPage(product());
        layout->addWidget(sidechainPage);
        shootEditor(sidechainPage, b.id() + QStringLiteral("-sidechain"),
                    {"Ridovuvi Conf Configurator", "Save", "CLI Preview:"});
    }
}

// One page goes from idle through running to done, then a fresh page goes into failure. What is
// posted to the daemon before each press decides how that RestartL1 ends.
TEST_F(EditorPageShots, TheRestartPageInItsFourStates) {
    PICTURES_ONLY();
    locator().registerSingleton<LogProvider>(std::make_shared<LogProvider>());
    locator().registerSingleton<OrchestratorRPC>(
        std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon->port()));
    auto binaries = awaitTask(BinaryProvider::create(instance.dataDir(), {}, log.logger()));
    locator().registerSingleton<BinaryProvider>(binaries);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    window->resize(900, 600);
    const QString message = BitcoinConfigEditorViewModel::kRestartMessage;
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        look(b);
        auto *idle = new L1RestartPage(message);
        layout->addWidget(idle);
        shoot(idle, b.id() + QStringLiteral("-restart-idle"));
        // Holds back the next RestartL1 by 600 ms, once. That leaves time to draw the page between
        // the arrival of the call and its answer.
        daemon->post("/faults", {{"method", "RestartL1"}, {"delayMs", 600}, {"times", 1}});
        idle->restartButton()->click();
        ASSERT_TRUE(waitFor([&] { return callCount("RestartL1") > 0; }));
        shoot(idle, b.id() + QStringLiteral("-restart-running"));
        // The fake clock moves only here, so a duration measured on it comes out the same in every
        // run.
        clock->advance(1234);
        ASSERT_TRUE(waitFor([&] { return idle->model().done(); }));
        shoot(idle, b.id() + QStringLiteral("-restart-done"));
        delete idle;
        // Posted after the first page is done, whose call used up the single delay, so this error
        // meets the second page's call.
        daemon->post("/faults", {{"method", "RestartL1"},
                                 {"error", {{"code", "failed_precondition"}, {"message", "the enforcer did not stop"}}},
                                 {"times", 1}});
        auto *failed = new L1RestartPage(message);
        layout->addWidget(failed);
        failed->restartButton()->click();
        ASSERT_TRUE(waitFor([&] { return failed->model().error().has_value(); }));
        shoot(failed, b.id() + QStringLiteral("-restart-failed"));
        delete failed;
        // Each look makes two RestartL1 calls. Without emptying the log, the next look's wait for
        // a count above 0 would pass at once on the old ones.
        daemon->control("DELETE", QStringLiteral("/calls"));
    }
    binaries->dispose();
}

} // namespace
