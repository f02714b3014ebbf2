// Pictures of the settings sections, the reset page (preview and a partial
// result) and the chain settings dialog in every look, for a person to look
// at: RIDOVUVI_PAGE_SHOTS=<folder> build/tests/ui_tests --gtest_filter='PageShots*'
// writes one PNG per look. Without the variable the test is skipped.
#include "core/config/KnownBinaries.h"
#include "core/interfaces/RPCConnection.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/providers/logs/LogProvider.h"
#include "core/providers/settings/SettingsProvider.h"
#include "core/providers/updates/UpdateProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Environment.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/FakeBitcoinConf.h"
#include "tests/support/FakeRPCConnection.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "ui/frame/daemon/DaemonConnectionCard.h"
#include "ui/pages/chainsettings/ChainSettingsModal.h"
#include "ui/pages/reset/ResetConfirmationPage.h"
#include "ui/pages/settings/SettingsAppearance.h"
#include "ui/pages/settings/SettingsInfo.h"
#include "ui/pages/settings/SettingsReset.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {
// Creates the parent folders first, because QFile::open does not make missing ones. The content is
// a single byte; a file that cannot be opened is skipped without a message.
void write(const QString &path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write("x");
}

// Puts all the kinds into one SingleDeletion, in the order given. Three kinds give a vector of one
// element with three deletions in it, not three elements.
std::vector<SingleDeletion> deletions(std::initializer_list<DeletionType> kinds) {
    SingleDeletion d;
    d.set_binary(BINARY_TYPE_RIDOVUVI);
    for (DeletionType k : kinds) d.add_deletions(k);
    return {d};
}

// One cell of the picture: a page in a fixed-size frame.
QWidget *cell(QWidget *page) {
    // The frame starts without a parent and gets one when the caller adds it to the grid; the
    // layout here makes the page a child of the frame. With 8 px margins a page has 604 by 544 px,
    // whatever its content asks for, so the cells line up in every look.
    auto *frame = new QWidget;
    frame->setFixedSize(620, 560);
    auto *l = new QVBoxLayout(frame);
    l->setContentsMargins(8, 8, 8, 8);
    l->addWidget(page);
    return frame;
}

// Builds one window of seven cells, brings each cell to the state it should show, and only then
// grabs that same window once per look. The data is therefore the same in all pictures and only
// the styling differs.
TEST(PageShots, SettingsResetAndChainSettingsInEveryLook) {
    const QString out = qEnvironmentVariable("RIDOVUVI_PAGE_SHOTS");
    if (out.isEmpty()) GTEST_SKIP() << "set RIDOVUVI_PAGE_SHOTS to a folder to write the pictures";
    ASSERT_TRUE(QDir().mkpath(out));
    // The look belongs to the whole application, so it is kept here and set again after the loop.
    const VeskThemeData saved = VeskTheme::application().data();
    Environment::overrideInTest(true);
    locator().reset();
    TempInstance instance;
    StandinDaemon daemon(instance.dorvaneDir());
    daemon.start();
    LocalAuth::configure(instance.dorvaneDir());
    FakeBitcoinConf::registerNew(BITCOIN_NETWORK_SIGNET);
    locator().registerSingleton<ClientSettings>(
        std::make_shared<ClientSettings>(std::make_shared<MemoryStore>(), nullptr));
    locator().registerSingleton<DorvaneClientSettings>(
        std::make_shared<DorvaneClientSettings>(std::make_shared<MemoryStore>(), nullptr));
    locator().registerSingleton(std::make_shared<SettingsProvider>());
    locator().registerSingleton(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon.port()));
    UpdateProvider::Options o;
    // An empty exit handler: a call to it returns, and the test process goes on.
    o.exit = [](int) {};
    locator().registerSingleton(std::make_shared<UpdateProvider>(
        Logger::fromLocator(), []() -> QCoro::Task<void> { co_return; }, o));
    // The process manager and the binary provider work in the temporary instance's data folder,
    // with the pid files in a subfolder of it. The provider is also kept in a local variable for
    // its dispose() at the end.
    auto pids = std::make_shared<PidFileManager>(instance.dataDir() + QStringLiteral("/pids"));
    QList<BinaryPtr> binaries{std::make_shared<BitcoinCore>(), std::make_shared<Enforcer>(),
                              std::make_shared<Ridovuvi>()};
    auto provider = std::make_shared<BinaryProvider>(instance.dataDir(), binaries,
                                                     std::make_shared<ProcessManager>(instance.dataDir(), pids));
    locator().registerSingleton(provider);
    locator().registerSingleton(std::make_shared<LogProvider>());

    // The product's files as a reset gathers them.
    const QString data = instance.dataDir();
    // Real files for the answers registered below: the data answer names the blocks folder, which
    // holds two of them, and the other answers name wallet.json and the logs folder. No answer
    // names settings.json.
    const QStringList files{data + "/blocks/blk00000.dat", data + "/blocks/blk00001.dat", data + "/wallet.json",
                            data + "/settings.json", data + "/logs/debug.log"};
    for (const QString &f : files) write(f);
    auto answer = [&](const char *kind, const QStringList &paths) {
        nlohmann::json list = nlohmann::json::array();
        for (const QString &p : paths) list.push_back(p.toStdString());
        daemon.post("/state/resets/files", {{"name", "ridovuvi"}, {"kind", kind}, {"paths", list}});
    };
    answer("data", {data + "/blocks", "/"});
    answer("wallet", {data + "/wallet.json"});
    answer("logs", {data + "/logs"});
    // Makes the logs folder fail while no failure is set for the other paths, which gives the
    // partial result. It has to be in place before the delete button is clicked.
    daemon.post("/state/resets/switches",
                {{"fail", {{"path", (data + "/logs").toStdString()}, {"message", "permission denied"}}}});

    QWidget window;
    // With this attribute show() lays the window out and marks it visible without it appearing on
    // the desktop, so grab() later finds finished layouts.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.setAutoFillBackground(true);
    auto *grid = new QGridLayout(&window);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(cell(new SettingsAppearance), 0, 0);
    grid->addWidget(cell(new SettingsInfo({"Ridovuvi", "v1.0.399 (cd7e568)", "2026-12-01T13:29:02Z",
                                           "cd7e568f0d2a4b9e8c1f3a5b7d9e0f1a2b3c4d5e", "ridovuvi"})),
                    0, 1);
    auto *reset = new SettingsReset(BINARY_TYPE_RIDOVUVI, "Ridovuvi");
    reset->setFlag(SettingsReset::walletFiles, true);
    grid->addWidget(cell(reset), 0, 2);
    const auto kinds = deletions({DELETION_TYPE_DATA, DELETION_TYPE_WALLET, DELETION_TYPE_LOGS});
    // Two pages over the same kinds: the first is left at its preview, the second has its delete
    // button clicked below and shows the outcome.
    auto *preview = new ResetConfirmationPage(kinds, nullptr);
    auto *result = new ResetConfirmationPage(kinds, nullptr);
    grid->addWidget(cell(preview), 1, 0);
    grid->addWidget(cell(result), 1, 1);
    const QStringList coreArgs{QStringLiteral("-signet"), QStringLiteral("-server"), QStringLiteral("-rpcpassword=x")};
    for (const char *name : {"bitcoind", "enforcer"}) daemon.post("/state/binaries/start", {{"name", name}});
    // One connected bitcoind connection serves both the chain dialog and the first card. Its state
    // is set before either widget is built.
    auto core = std::make_shared<FakeRPCConnection>(BINARY_TYPE_BITCOIND, coreArgs);
    ConnectionState up;
    up.connected = true;
    core->setState(up);
    auto *chain = new ChainSettingsModal(
        core, [] {}, false);
    grid->addWidget(cell(chain), 1, 2);

    // Cards: synced with a verification goal, a mainchain phase, starting, a remote daemon's error.
    auto cards = new QWidget;
    auto *stack = new QVBoxLayout(cards);
    stack->setSpacing(8);
    // Blocks stand at 900 of 1000 (90 %) and verification at 500 of 1000 (50 %), so the two
    // figures can be told apart in the picture.
    SyncInfo two;
    two.blocks = 900;
    two.headers = 1000;
    two.verifiedBlocks = 500;
    two.verifiedGoal = 1000;
    stack->addWidget(new DaemonConnectionCard(core, {.syncInfo = two}));
    auto enforcer = std::make_shared<FakeRPCConnection>(BINARY_TYPE_ENFORCER);
    ConnectionState refused;
    // Deliberately much longer than one line of a card, to show how the card lays out a long
    // error.
    refused.connectionError = QStringLiteral("connection refused: the enforcer runs on another machine and did not "
                                             "answer; check that it is up and that its port is open to this one. "
                                             "It was last seen an hour ago, and three retries have failed since.");
    enforcer->setState(refused);
    stack->addWidget(new DaemonConnectionCard(enforcer, {.isRemote = true}));
    auto node = std::make_shared<FakeRPCConnection>(BINARY_TYPE_RIDOVUVI);
    ConnectionState starting;
    starting.initializingBinary = true;
    node->setState(starting);
    SyncInfo phase;
    // 812345 of 870000 is about 93 %. The phase is set to headers, and the connection is still
    // initializing rather than connected.
    phase.blocks = 812345;
    phase.headers = 870000;
    phase.mainchainSyncPhase = MAINCHAIN_SYNC_PHASE_HEADERS;
    DaemonConnectionCard::Options startStop;
    startStop.syncInfo = phase;
    // Only this card gets start and stop handlers. They finish at once, so nothing would be
    // started or stopped.
    startStop.onStart = []() -> QCoro::Task<void> { co_return; };
    startStop.onStop = []() -> QCoro::Task<void> { co_return; };
    stack->addWidget(new DaemonConnectionCard(node, startStop));
    // The stretch takes the spare height, which keeps the cards together at the top instead of
    // spread over the cell.
    stack->addStretch(1);
    auto *cardFrame = cell(cards);
    // Replaces the 560 px height that cell() has just set, so it must come after that call.
    cardFrame->setFixedSize(620, 620);
    grid->addWidget(cardFrame, 2, 0);
    window.show();
    // Both pages must have gathered their files before the deletion starts, since they ask about
    // the same ones. The wait gives up after 10 s.
    ASSERT_TRUE(pollUntil([&] { return !preview->model().gathering() && !result->model().gathering(); }, 10000));
    result->deleteButton()->click();
    ASSERT_TRUE(pollUntil([&] { return result->model().finished(); }, 15000));
    chain->selectTab(2);
    // The height is an optional that is dereferenced on the next line, so the test goes no further
    // until it has a value.
    ASSERT_TRUE(pollUntil([&] { return chain->model().coreHeight().has_value(); }, 10000));
    // The target is one block below the current height: at height 100 the field gets 99.
    chain->targetField()->lineEdit()->setText(QString::number(*chain->model().coreHeight() - 1));
    chain->model().runReset(chain->targetField()->text());
    // The reset and the version lookup both have to end before the loop, or the pictures would
    // show the dialog while it is still busy.
    ASSERT_TRUE(pollUntil([&] { return !chain->model().resetRunning(); }, 15000));
    ASSERT_TRUE(pollUntil([&] { return !chain->model().loadingVersion(); }, 10000));

    for (const VeskThemeBundle &b : veskThemeBundles()) {
        for (const bool light : {true, false}) {
            // A bundle with a dark palette gives two files, ending in -light and -dark; one
            // without gives only the -light file.
            if (!light && !b.supportsDark) continue;
            const QColor orange = veskArgb(0xFFF7931E);
            VeskTheme::application().setData(light ? VeskThemeData::lightTheme(orange, VeskFontValues::inter, b.style)
                                                   : VeskThemeData::darkTheme(orange, VeskFontValues::inter, b.style));
            // Handles the events already queued by the change of look, then leaves 50 ms for work
            // that those events start, so that the grab does not catch a half-restyled window.
            QCoreApplication::processEvents();
            QTest::qWait(50);
            const QString file = out + "/" + b.id() + (light ? "-light" : "-dark") + ".png";
            // EXPECT rather than ASSERT: a picture that cannot be saved is reported by its path
            // and the remaining looks are still written.
            EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
        }
    }
    // Puts back what the whole process shares, for tests that run after this one. The provider is
    // disposed while the locator still holds its services, and nullopt takes the environment
    // override away.
    VeskTheme::application().setData(saved);
    provider->dispose();
    locator().reset();
    Environment::overrideInTest(std::nullopt);
}
} // namespace
