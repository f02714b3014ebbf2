// The backup page, the restore panel (options, a finished and a failed
// restore, the password dialog), the network switch page and the data-folder
// page drawn in every look, for a person to look at: scripts/page-pictures
// writes them (RIDOVUVI_PAGE_SHOTS=<dir>); without it the case is skipped.
#include "tests/ui/pages/wallet/RestorePanelFixture.h"

#include "core/providers/config/BitcoinConfProvider.h"
#include "tests/support/ui/PageShots.h"
#include "ui/pages/network/DataDirSelectPage.h"
#include "ui/pages/network/NetworkSwitchPage.h"
#include "ui/pages/wallet/BackupPasswordDialog.h"
#include "ui/pages/wallet/BackupWalletPage.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include <QDir>

namespace {

// Draws one page after another in windows of their own and names each picture by the current look.
// The look is set on the whole application, so the one found at the start is kept and put back.
class WalletPagesShots : public RestorePanelTest {
protected:
    void TearDown() override {
        // Put back before the base fixture is taken down, so later cases in the same process do
        // not inherit the last look drawn.
        VeskTheme::application().setData(previousLook);
        RestorePanelTest::TearDown();
    }
    // A window of its own for each page.
    template <class Page>
    Page *place(Page *page, int w = 1000, int h = 900) {
        // Assigning the new window destroys the old one along with the page in it, so a page
        // returned by an earlier place must not be touched after this.
        window = keyboardWindow(w, h);
        (new QVBoxLayout(window.get()))->addWidget(page);
        settle(30);
        return page;
    }
    void shoot(const QString &name) {
        // Lets layout and redraws finish, or the picture could show the page halfway through a
        // change.
        settle(40);
        const QImage image = window->grab().toImage();
        ASSERT_FALSE(image.isNull());
        savePageShot(window.get(), look + QLatin1Char('-') + name);
    }

    // Read when the fixture object is built, which is before SetUp and before the test sets a
    // look.
    VeskThemeData previousLook = VeskTheme::application().data();
    QString look;
};

TEST_F(WalletPagesShots, WalletAndNetworkPagesInEveryLook) {
    PICTURES_ONLY();
    auto dorvane = registerDorvane();
    ConfigEndpoint endpoint;
    endpoint.baseUrl = daemon.baseUrl();
    daemon.post("/state/configs/network", {{"id", "mainnet"}});
    auto conf = awaitTask(BitcoinConfProvider::create(endpoint));
    BitcoinConfProvider::registerInLocator(conf);
    // The rows are later picked by position: row 0 is encrypted and its restore is set to fail at
    // the copy step, row 1 is a plain one without a name. The third, marked invalid, is there to
    // be seen in the list.
    backups(Json::array({
        {{"backupId", "nightly"},
         {"sourceName", "Nightly"},
         {"createdAt", 1770109507},
         {"encrypted", true},
         {"latestKnownBalance",
          Json::array({{{"binary", 1}, {"confirmedSats", 150000000}}, {{"binary", 7}, {"pendingSats", 20000000}}})},
         {"restore", {{"failStep", "copy"}, {"failError", "disk full"}}}},
        {{"backupId", "plain"}, {"sourceName", ""}},
        {{"backupId", "broken"},
         {"sourceName", "Damaged"},
         {"valid", false},
         {"errorMessage", "the backup file cannot be read: unexpected end of archive"}},
    }));
    walletState(false);

    for (const VeskThemeBundle &b : veskThemeBundles()) {
        // Colour, font and light mode are the same in each round, so the pictures differ by style
        // alone.
        VeskTheme::application().setData(
            VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), VeskFontValues::inter, b.style));
        look = b.id();

        auto *backup = place(new BackupWalletPage(
            "ridovuvi", [] {},
            [this](QString) -> QCoro::Task<std::optional<QString>> { co_return instance.dataDir(); }));
        backup->locationBox()->doAccessibleAction(QAccessibleActionInterface::pressAction());
        // The folder picker answers as a coroutine, so the destination has to be waited for before
        // its value is read.
        ASSERT_TRUE(pollUntil([&] { return backup->model().destination().has_value(); }));
        // An existing file at the destination makes the first backup fail, for the picture of the
        // error. It is removed so that the second one succeeds, and that result is removed too
        // before the next look.
        QFile blocker(*backup->model().destination());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        awaitTask(backup->model().createBackup());
        shoot("backup-form-error");
        QFile::remove(*backup->model().destination());
        awaitTask(backup->model().createBackup());
        shoot("backup-done");
        QFile::remove(*backup->model().destination());

        auto *folder = place(new DataDirSelectPage(
            orchestrator::v1::BITCOIN_NETWORK_MAINNET,
            [](QWidget *) -> QCoro::Task<std::optional<QString>> { co_return QString("/data/bad\nline"); }));
        awaitTask(folder->pickDirectory());
        shoot("datadir-refused");

        auto *network = place(new NetworkSwitchPage);
        // With the daemon told to ignore the switch, the page ends in its error state. The setting
        // is turned off again straight away, so it does not reach the steps and looks that follow.
        daemon.post("/state/configs/switch-ignored", {{"on", true}});
        awaitTask(network->model().handleSwitch(network));
        daemon.post("/state/configs/switch-ignored", {{"on", false}});
        shoot("network-switch-error");

        open();
        panel->backupRows()[1]->doAccessibleAction(QAccessibleActionInterface::pressAction());
        shoot("restore-options");

        QPointer<QWidget> host(window.get());
        bool answered = false;
        // Kept in a named variable because a coroutine reads its captures through the lambda
        // object while it is suspended; a temporary would be gone by then.
        const auto ask = [&]() -> QCoro::Task<void> {
            co_await showBackupPasswordDialog(panel, "2026-02-03 09:05");
            answered = true;
        };
        // Not awaited here, as it ends only when the dialog closes, and the picture has to be
        // taken while it is open.
        detach(ask());
        ASSERT_TRUE(pollUntil([&] { return !VeskDialogRoute::openIn(window.get()).isEmpty(); }));
        shoot("restore-password");
        VeskDialogRoute::openIn(window.get()).last()->close();
        // The coroutine writes to a local of this loop round, so it must have finished before the
        // round goes on.
        ASSERT_TRUE(pollUntil([&] { return answered; }));

        nextPassword = QString();
        panel->backupRows()[0]->doAccessibleAction(QAccessibleActionInterface::pressAction());
        pressRestore();
        ASSERT_TRUE(finished());
        ASSERT_TRUE(pollUntil([&] { return panel->closeButton()->isVisibleTo(window.get()); }));
        shoot("restore-failed");

        QFile(QDir(instance.dorvaneDir()).filePath("wallet.json")).open(QIODevice::WriteOnly);
        open();
        chooseFile();
        pressRestore();
        // At most 60 steps of 250 ms, 15 seconds on the fake clock, and fewer when the restore is
        // done sooner.
        for (int i = 0; i < 60 && !panel->model().done(); ++i) advance(clock, 250, 250);
        ASSERT_TRUE(panel->model().done()) << panel->model().error().value_or("").toStdString();
        shoot("restore-done");
        // Clears the archives left by this round's restore, so the next look starts without them.
        for (const QString &archive : QDir(instance.dorvaneDir()).entryList({"wallet-backup-before-restore-*"}))
            QFile::remove(QDir(instance.dorvaneDir()).filePath(archive));
    }
    conf->dispose();
}

} // namespace
