// The log page of each executable the stand-in daemon runs, with the folders
// the program works out from what the daemon reports: each page finds the
// executable's log file and shows its lines, not "Log file not found.".
#include "core/config/KnownBinaries.h"
#include "core/paths/BinaryPaths.h"
#include "core/providers/logs/LogProvider.h"
#include "core/rpcs/clients/BitcoinConfServiceClient.h"
#include "core/rpcs/transport/ConnectTransport.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeBinaryList.h"
#include "tests/support/FakeBitcoinConf.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "tests/support/ui/KitKeyboard.h"
#include "ui/pages/logs/FileLogsTab.h"
#include "ui/pages/logs/LogPage.h"

#include <QFileInfo>
#include <QListView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {

// Opens one LogPage per executable in a shared window and compares the rows of its file tab with
// the line each executable writes when it is ready. SetUp prepares only the locator, with a log
// provider and three binaries; the test starts the daemon itself because it passes an extra start
// option. The daemon must be running and its data folder handed to the fake Bitcoin configuration
// before the log paths are worked out.
class StandinLogFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        Environment::overrideInTest(true);
        locator().registerSingleton<LogProvider>(std::make_shared<LogProvider>());
        FakeBinaryList::registerNew(
            {std::make_shared<BitcoinCore>(), std::make_shared<Enforcer>(), std::make_shared<Ridovuvi>()});
    }
    void TearDown() override {
        // The window owns the pages through its layout, so it goes first, while the daemon and the
        // locator entries still exist.
        window.reset();
        daemon.reset();
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }

    TempInstance instance;
    std::unique_ptr<StandinDaemon> daemon;
    std::unique_ptr<QWidget> window;
};

TEST_F(StandinLogFilesTest, EachExecutablesLogPageShowsTheLinesOfItsRun) {
    StandinDaemon::Options options;
    options.extraArgs << QStringLiteral("--binary=ridovuvi");
    daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir(), options);
    daemon->start();
    // The daemon being up does not mean that ridovuvi is, so the test waits until the daemon
    // reports it as connected.
    ASSERT_TRUE(pollUntil(
        [&] { return daemon->get(QStringLiteral("/state"))["binaries"]["ridovuvi"]["connected"].get<bool>(); }));

    // Bitcoin Core's folder as the program learns it: from the daemon's configuration.
    LocalAuth::configure(instance.dorvaneDir());
    const auto transport = std::make_shared<const ConnectTransport>(daemon->baseUrl(), unaryHttpClient());
    const auto config = awaitTask(BitcoinConfServiceClient::getBitcoinConfig(*transport, GetBitcoinConfigRequest()));
    auto conf = FakeBitcoinConf::registerNew(BITCOIN_NETWORK_SIGNET);
    // The folder comes from the daemon's answer and not from a path written here, so a wrong
    // answer makes the Bitcoin Core case fail.
    conf->detected = QString::fromStdString(config.default_datadir());

    const struct {
        std::shared_ptr<Binary> binary;
        QString line;
    } cases[] = {
        {std::make_shared<BitcoinCore>(), QStringLiteral("Bitcoin Core ready on port 38332")},
        {std::make_shared<Enforcer>(), QStringLiteral("BIP300/301 Enforcer ready on port 50051")},
        {std::make_shared<Ridovuvi>(), QStringLiteral("Ridovuvi ready on port 6004")},
    };
    window = keyboardWindow(800, 600);
    auto *layout = new QVBoxLayout(window.get());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.binary->name().toStdString());
        const QString path = logPath(*c.binary);
        // Stops here when the file is missing, as the page could then only run into the row wait
        // below.
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        // Masks out all but the two read bits for group and others and expects nothing left: mode
        // 0600 passes, while 0644 leaves both bits and fails.
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        auto *page = new LogPage(path, c.binary->name() + QStringLiteral(" Logs"), c.binary->type(), {});
        layout->addWidget(page);
        QListView *list = page->fileTab()->list();
        ASSERT_TRUE(pollUntil([&] { return list->model()->rowCount() >= 2; }));
        QStringList shown;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            shown << list->model()->index(i, 0).data().toString().trimmed();
        // QStringList::contains compares whole entries, so a row with a time or other prefix
        // before the text would not match.
        EXPECT_TRUE(shown.contains(c.line)) << shown.join(QLatin1Char('\n')).toStdString();
        // The time is looked for in the accessible text, since the display text has to equal the
        // bare line.
        EXPECT_TRUE(list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString().contains(QLatin1Char('Z')))
            << "each line carries its time";
        EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("logFileMissing"))->isVisible());
    }
}

} // namespace
