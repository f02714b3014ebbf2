// A daemon's error text may quote the request it refused, bearer token and
// all (in any letter case), and a password it was sent. Every path that logs
// a daemon's errors or output goes through the window's logger, which hides
// the token and every password the program holds; this writes both through
// each of them and reads debug.log back.
#include "core/config/KnownBinaries.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/providers/chain/BackendStateProvider.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/providers/chain/WalletWriterProvider.h"
#include "core/providers/logs/LogProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/streams/StreamSupervisor.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/LogFailure.h"
#include "core/utils/SecretRedaction.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DebugLogFile.h"
#include "tests/support/FakeBinaryList.h"
#include "tests/support/FakeClock.h"
#include "tests/support/InstalledHelper.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {

// The task's outcome without its value, for detach().
template <class T>
QCoro::Task<void> dropValue(QCoro::Task<T> task) {
    // The task is a parameter by value, so it lives in this coroutine's frame until it finishes.
    // Its result is dropped, but an exception still passes through to the handler given to
    // detach().
    co_await std::move(task);
}

class DaemonErrorRedactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        Environment::overrideInTest(true);
        // Secrets remembered from an earlier test would be hidden here as well, so the test begins
        // with none and clears them again at the end.
        forgetSecretValuesForTest();
        debugLog.registerInLocator();
        locator().registerSingleton<LogProvider>(std::make_shared<LogProvider>());
        // The daemon has to run before its port and token are read further down.
        daemon.start();
        // Points the token lookup at this instance's directory and then drops a token cached
        // earlier, so that readToken() gets this daemon's.
        LocalAuth::configure(instance.dorvaneDir());
        LocalAuth::invalidate();
        orchestrator = std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon.port());
        locator().registerSingleton<OrchestratorRPC>(orchestrator);
        token = daemon.serverToken();
        // The test also searches for the first 16 characters alone, which needs a token clearly
        // longer than that. A failure here keeps the test body from running.
        ASSERT_GE(token.size(), 32);
    }
    void TearDown() override {
        for (qint64 pid : children) ::kill(pid_t(pid), SIGKILL);
        Environment::overrideInTest(std::nullopt);
        locator().reset();
        forgetSecretValuesForTest();
    }

    // What a daemon says when it quotes the refused request back.
    QString quoting() const {
        // The token appears after Bearer, in brackets, bare and in upper case, so hiding only the
        // header form would not be enough. The three values are filled in by one arg() call, so a
        // percent sign inside one is not taken for a placeholder.
        return QStringLiteral("upstream refused: Authorization: Bearer %1 (token %1) raw=%1 upper=%2 for password %3")
            .arg(token, token.toUpper(), kPassword);
    }
    static inline const QString kPassword = QStringLiteral("Typed-Pa55word");
    // Call this before the request it is meant for. The fault is asked for once, so it is used up
    // and does not spill into the next path.
    void failNext(const char *method) {
        daemon.post(QStringLiteral("/faults"),
                    {{"method", method},
                     {"times", 1},
                     {"error", {{"code", "internal"}, {"message", quoting().toStdString()}}}});
    }
    // The token was read by this process before anything can fail with it.
    void readToken() { EXPECT_EQ(awaitTask(LocalAuth::token()), token); }

    // Must stay above the daemon: members are built in this order, and the daemon's initializer
    // already uses this directory.
    TempInstance instance;
    StandinDaemon daemon{instance.dorvaneDir()};
    DebugLogFile debugLog;
    std::shared_ptr<OrchestratorRPC> orchestrator;
    QString token;
    std::vector<qint64> children;
};

// Each path makes the daemon fail, or a child speak, and the loop waits for that path's own text
// in debug.log. Only after all of them have logged is the whole file searched for the secrets, so
// one leak on any path fails the test.
TEST_F(DaemonErrorRedactionTest, NeitherTheTokenNorATypedPasswordReachesDebugLogThroughAnyPathThatLogsDaemonErrors) {
    readToken();
    // Filled by the third path and kept to the end of the test, so that path and the later ones
    // log while the password is held.
    std::optional<SecretHold> typing;
    struct Path {
        const char *name;
        // Makes the daemon fail (or speak) so that this path logs it.
        std::function<void()> run;
        // Text expected in debug.log once this path has logged its failure.
        QString logged;
    };
    // Declared outside the lambdas, because the objects go on working after run() returns and are
    // disposed at the end.
    BackendStateProvider *state = nullptr;
    std::unique_ptr<StreamSupervisor<WatchSyncStatusResponse>> stream;
    auto pids = std::make_shared<PidFileManager>(instance.dataDir() + QStringLiteral("/pids"));
    auto processes = std::make_shared<ProcessManager>(instance.dataDir(), pids);
    processes->setUpCheck(BINARY_TYPE_CRAVELD, {});
    // The helper is installed under the name of the daemon that the last path starts; the
    // arguments there tell it what to print and how to exit.
    installHelperAs(instance.dataDir(), "fake_daemon", QStringLiteral("craveld"));
    FakeBinaryList::registerNew({std::make_shared<BitcoinCore>()});
    FakeClock clock;

    auto reader = std::make_shared<WalletReaderProvider>();
    locator().registerSingleton<WalletReaderProvider>(reader);
    auto writer = std::make_shared<WalletWriterProvider>(instance.dorvaneDir());
    std::vector<Path> paths = {
        // The paths that take a password hold it themselves.
        {"an unlock the daemon refuses",
         [&] {
             failNext("UnlockWallet");
             // The handler does nothing, so the expected line can only come from the provider
             // itself.
             detach(dropValue(reader->unlockWallet(kPassword)), [](std::exception_ptr) {});
         },
         QStringLiteral("WalletReaderProvider: unlock failed: ")},
        {"a wallet created with a passphrase",
         [&] {
             failNext("GenerateWallet");
             NewWalletArgs args;
             args.name = QStringLiteral("Main");
             args.passphrase = kPassword;
             // As with the unlock, the exception is swallowed here and the writer has to do the
             // logging.
             detach(dropValue(writer->generateWallet(args)), [](std::exception_ptr) {});
         },
         QStringLiteral("generateWallet: failed: ")},
        // The others log while the program holds a password it was given
        // (an unlock under way).
        {"the backend state's poll",
         [&] {
             // The hold has to exist before the call fails: this request takes no password, yet
             // the daemon's error quotes one.
             typing.emplace(kPassword);
             failNext("ListBinaries");
             state = new BackendStateProvider(orchestrator);
             // One poll as its poll loop makes it: the failure is logged by the provider.
             Environment::overrideInTest(false);
             daemon.post(QStringLiteral("/streams/silence"), {{"method", "WatchBinaries"}, {"on", true}});
             state->startWatching();
         },
         QStringLiteral("BackendStateProvider: listBinaries failed: ")},
        {"a stream's failure",
         [&] {
             Environment::overrideInTest(false);
             failNext("WatchSyncStatus");
             auto subscribe = [this] { return orchestrator->watchSyncStatus(); };
             // The supervisor gets the test's logger directly, so its stream errors land in the
             // same debug.log as the others.
             stream = std::make_unique<StreamSupervisor<WatchSyncStatusResponse>>(
                 debugLog.logger(), [](const WatchSyncStatusResponse &) {}, [] {}, subscribe,
                 QStringLiteral("WatchSyncStatus"));
             stream->start();
         },
         QStringLiteral("WatchSyncStatus: stream error")},
        {"a detached call's failure",
         [&] {
             failNext("GetSyncStatus");
             // Given a name instead of a handler, detach() logs the failure itself under that
             // name.
             detach(dropValue(orchestrator->getSyncStatus()), QStringLiteral("Test.getSyncStatus"));
         },
         QStringLiteral("Test.getSyncStatus")},
        {"a failure handed to logFailure",
         [&] {
             failNext("ListBinaries");
             // Here logFailure() supplies the handler, a separate route to the log from the named
             // form above.
             detach(dropValue(orchestrator->listBinaries()), logFailure(QStringLiteral("Test.listBinaries")));
         },
         QStringLiteral("Test.listBinaries failed: ")},
        {"a child daemon's output and exit",
         [&] {
             auto craveld = std::make_shared<Craveld>();
             // The token goes out on standard output and the full quoted refusal on standard
             // error. The exit status 1 then ends the start in an error for the handler below to
             // log.
             const QStringList args = {QStringLiteral("--stdout"), QStringLiteral("using Bearer ") + token,
                                       QStringLiteral("--stderr"), QStringLiteral("ERROR ") + quoting(),
                                       QStringLiteral("--exit"),   QStringLiteral("1")};
             // The handler holds its own copy of the logger, as it may run after this lambda has
             // returned and its locals are gone.
             auto log = debugLog.logger();
             detach(dropValue(processes->start(craveld, args, {}, {})), [log](std::exception_ptr e) {
                 log->e(QStringLiteral("bootBackendManagedSidechain failed: "), LogError(e));
             });
         },
         QStringLiteral("bootBackendManagedSidechain failed: ")},
    };
    for (Path &path : paths) {
        SCOPED_TRACE(path.name);
        path.run();
        // Real time first (a child's exit), then the fake clock for the
        // paths that wait on a timer.
        pollUntil([&] { return debugLog.contents().contains(path.logged); }, 2'000);
        // Up to 300 steps of 100 move the fake clock by as much as 30,000, with a short real wait
        // before each step so that pending work can run. The loop ends as soon as the text
        // appears.
        for (int i = 0; i < 300 && !debugLog.contents().contains(path.logged); ++i) {
            pollUntil([&] { return debugLog.contents().contains(path.logged); }, 10);
            clock.advance(100);
        }
        // Without this check a path that logged nothing would pass, since a silent log contains no
        // secrets either.
        EXPECT_TRUE(debugLog.contents().contains(path.logged)) << debugLog.contents().toStdString();
        // The poll and the stream paths switch this override to false; it is set back before the
        // next path runs.
        Environment::overrideInTest(true);
    }
    const QString log = debugLog.contents();
    // Letter case is ignored because the quoted refusal also holds the token in upper case.
    EXPECT_FALSE(log.contains(token, Qt::CaseInsensitive)) << log.toStdString();
    // Catches a token that was only partly masked, with its beginning left readable.
    EXPECT_FALSE(log.contains(token.left(16), Qt::CaseInsensitive)) << "no part of it either";
    EXPECT_FALSE(log.contains(kPassword, Qt::CaseInsensitive)) << log.toStdString();
    // The text around the secrets must survive, which shows that the error did reach the log and
    // only the values were replaced. The part after upper= proves the match ignores case.
    EXPECT_TRUE(log.contains(QStringLiteral("upper=[redacted] for password [redacted]"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Authorization: Bearer [redacted]"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("(token [redacted])")));

    writer->dispose();
    reader->dispose();
    // This dispose() is a task, so it is waited for while the daemon and the client are still
    // there.
    if (stream) awaitTask(stream->dispose());
    if (state) {
        // The provider was made with new, so it is stopped first and then deleted by hand.
        state->dispose();
        delete state;
    }
}

} // namespace
