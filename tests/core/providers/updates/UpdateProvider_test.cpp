/*
 * Checks the update provider from version comparison to restart, against a local TLS server that
 * serves a manifest and an install script. A check fetches the manifest and sets the flag, the
 * latest version or the error text; an update downloads the script, compares it with the
 * manifest's checksum if there is one, runs it, shuts down, starts a launcher and exits. The
 * fixture replaces exit and process start with recorders, so the test process survives. Tests
 * change the fixture's fields between calls to change what the server answers, and real scripts
 * leave traces in a marker file.
 */
#include "core/providers/updates/ReleaseManifest.h"
#include "core/providers/updates/UpdateProvider.h"
#include "core/utils/Environment.h"
#include "core/utils/Errors.h"
#include "core/utils/Hashing.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DebugLogFile.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Polling.h"
#include "tests/support/TempEnv.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/TimeScale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(UpdateVersions, OnlyANewerManifestVersionInTheFirstThreePartsCounts) {
    struct Case {
        const char *current;
        const char *latest;
        bool available;
    };
    const Case cases[] = {
        {"1.0.399", "1.0.400", true}, {"1.0.399", "1.0.399", false},    {"1.0.399", "1.0", false},
        {"1.0.399", "1.1", true},     {"1.0.399", "0.9.999", false},    {"1.0.399", "1.0.399.1", false},
        {"1.0.399", "2.x.y", true},   {"1.0.399", "1.0.400.0.7", true}, {"1.0", "1.0.0", false},
        {"1.0", "1.0.1", true},       {"1.0.399", "", false},           {"1.0.399", "1.0.3999", true},
        {"1.2.3", "01.02.04", true},  {"1.0.399", "1.-1.0", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UpdateProvider::compareVersions(QString::fromLatin1(c.current), QString::fromLatin1(c.latest)),
                  c.available)
            << c.current << " vs " << c.latest;
    }
}

TEST(ReleaseManifest, ABodyPastTheCapIsRefusedUnread) {
    // The padding alone fills the cap and the rest goes past it. The body is otherwise valid JSON
    // with a newer version, so size is the one reason to refuse it.
    const QByteArray body =
        R"({"ridovuvi":{"linux":{"version":"9.9.9"}},"pad":")" + QByteArray(ReleaseManifest::kMaxBytes, 'x') + "\"}";
    try {
        ReleaseManifest::parse(body, "ridovuvi");
        ADD_FAILURE() << "read";
    } catch (const FormatError &e) {
        EXPECT_STREQ(e.what(), "the version manifest is larger than 1048576 bytes");
    }
}

class UpdateProviderTest : public ::testing::Test {
protected:
    // One certificate serves the whole suite. It has to exist before SetUp(), which takes the
    // server's TLS settings from it.
    static void SetUpTestSuite() { cert = new TestCertificate(); }
    static void TearDownTestSuite() {
        delete cert;
        cert = nullptr;
    }

    void SetUp() override {
        Environment::overrideInTest(true); // checks only when a test asks
        server = std::make_unique<LocalHttpServer>(cert->serverTls());
        // The fields are read when a request arrives, not when the server is made, so a test can
        // change the manifest, status or script between two calls.
        server->answer = [this](const LocalHttpServer::Request &r) -> std::optional<LocalHttpServer::Response> {
            if (r.path == "/versions.json")
                return LocalHttpServer::Response{manifestStatus, "application/json", manifest};
            if (r.path == "/src/master/install/install-ridovuvi.sh") {
                // No response leaves the client waiting until its own time limit ends the request.
                if (holdScript) return std::nullopt;
                return LocalHttpServer::Response{200, "text/plain", script};
            }
            return LocalHttpServer::Response{404, "text/plain", "not found"};
        };
        QDir().mkpath(QDir(instance.base()).filePath(QStringLiteral("home")));
        marker = QDir(instance.base()).filePath(QStringLiteral("marker"));
        // The install script runs as a child process and gets the path from the environment. A
        // marker file afterwards proves that it ran and holds what it saw.
        instance.env().set("UPDATE_MARKER", marker);
    }

    UpdateProvider::Options options() {
        UpdateProvider::Options o;
        o.releaseHost = server->baseUrl();
        // The trailing slash matters: the script's path master/install/install-ridovuvi.sh follows
        // it directly, giving the path the server answers.
        o.sourceRawBase = server->baseUrl() + QStringLiteral("/src/");
        o.http.tls = cert->clientTls();
        o.exit = [this](int code) { exits.append(code); };
        o.startDetached = [this](const QString &program, QString *error) {
            // Recorded before the outcome is decided, so failed attempts are listed too.
            started.append(program);
            if (failStarts) *error = QStringLiteral("No such file or directory");
            return !failStarts;
        };
        return o;
    }

    std::unique_ptr<UpdateProvider> make(UpdateProvider::Options o) {
        return std::make_unique<UpdateProvider>(
            log.logger(),
            [this]() -> QCoro::Task<void> {
                // Counts the shutdown the provider asks for before it restarts.
                ++shutdowns;
                co_return;
            },
            std::move(o));
    }
    std::unique_ptr<UpdateProvider> make() { return make(options()); }

    void TearDown() override {
        // Gives up the override, so the test mode set here does not reach other suites.
        Environment::overrideInTest(std::nullopt);
        EXPECT_FALSE(log.contains(QStringLiteral("BEGIN PRIVATE KEY")));
    }

    static inline TestCertificate *cert = nullptr;
    TempInstance instance;
    DebugLogFile log;
    std::unique_ptr<LocalHttpServer> server;
    int manifestStatus = 200;
    // The other application and the other platform both carry higher versions, so a lookup under
    // the wrong key would show up as a wrong latest version.
    QByteArray manifest =
        R"({"kalvo":{"linux":{"version":"9.9.9"}},"ridovuvi":{"linux":{"version":"1.0.400"},"macos":{"version":"7.0.0"}}})";
    QByteArray script = "#!/bin/bash\necho \"$0\" > \"$UPDATE_MARKER\"\necho installed\n";
    bool holdScript = false;
    bool failStarts = false;
    QString marker;
    QList<int> exits;
    QStringList started;
    int shutdowns = 0;
};

TEST_F(UpdateProviderTest, ANewerManifestVersionRaisesTheFlagOnceAndAnOlderOneClearsIt) {
    auto p = make();
    QSignalSpy changed(p.get(), &ChangeNotifier::changed);
    awaitTask(p->checkNow());
    EXPECT_TRUE(p->updateAvailable());
    EXPECT_EQ(p->latestVersion(), QStringLiteral("1.0.400"));
    EXPECT_FALSE(p->lastError());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Update available: 1.0.399 -> 1.0.400")));

    awaitTask(p->checkNow());
    EXPECT_EQ(changed.count(), 1); // nothing moved

    // The dismissal is the second notification and the flag raised by the next check the third.
    p->dismissUpdate();
    EXPECT_FALSE(p->updateAvailable());
    awaitTask(p->checkNow());
    EXPECT_TRUE(p->updateAvailable()); // still newer, so raised again
    EXPECT_EQ(changed.count(), 3);

    // The same version as the running one is enough to clear the flag, which makes the fourth
    // notification.
    manifest = R"({"ridovuvi":{"linux":{"version":"1.0.399"}}})";
    awaitTask(p->checkNow());
    EXPECT_FALSE(p->updateAvailable());
    EXPECT_EQ(changed.count(), 4);
    // Four checks, one request each; dismissing asks the server nothing.
    EXPECT_EQ(server->requests.size(), 4);
}

TEST_F(UpdateProviderTest, ManifestFailuresBecomeTheErrorTextAndNotifyNobody) {
    struct Case {
        int status;
        QByteArray body;
        QString error;
    };
    // The brackets nested 100,000 deep must come back as an ordinary parse error and not exhaust
    // the stack. The 2 MiB body is stopped by the download's own cap, which is why its message
    // names the address. The last two bodies are valid JSON with a field of the wrong kind.
    const Case cases[] = {
        {404, "missing", QStringLiteral("Failed to fetch version info: 404")},
        {500, "", QStringLiteral("Failed to fetch version info: 500")},
        {200, "{not json", QStringLiteral("the version manifest is not JSON")},
        {200, "{\"ridovuvi\":" + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}",
         QStringLiteral("the version manifest is not JSON")},
        {200, "{\"pad\":\"" + QByteArray(2 * 1024 * 1024, 'x') + "\"}",
         QStringLiteral("%1/versions.json: the answer is larger than 1048576 bytes").arg(server->baseUrl())},
        {200, R"({"ridovuvi":{"linux":{"version":400}}})", QStringLiteral("the manifest's version is not text")},
        {200, R"({"ridovuvi":{"linux":{"version":"2.0.0","sha256":"abc"}}})",
         QStringLiteral("the manifest's checksum is not a SHA-256 in hex")},
    };
    auto p = make();
    awaitTask(p->checkNow());
    // The flag is raised first, so the loop can show that a failed check does not take it away.
    ASSERT_TRUE(p->updateAvailable());
    QSignalSpy changed(p.get(), &ChangeNotifier::changed);
    for (const Case &c : cases) {
        manifestStatus = c.status;
        manifest = c.body;
        awaitTask(p->checkNow());
        EXPECT_EQ(p->lastError(), c.error);
        EXPECT_TRUE(p->updateAvailable()) << c.error.toStdString(); // unchanged
        EXPECT_FALSE(p->isChecking());
        EXPECT_TRUE(log.contains(QStringLiteral("level=warning msg=\"Error checking for updates: ") + c.error));
    }
    EXPECT_EQ(changed.count(), 0);

    // A later good answer clears the error text.
    manifestStatus = 200;
    manifest = R"({"ridovuvi":{"linux":{"version":"1.0.401"}}})";
    awaitTask(p->checkNow());
    EXPECT_FALSE(p->lastError());
}

// The three bodies lack the application, lack the platform, or hold text where an object belongs.
// A new provider for each keeps one body's result from hiding another's.
TEST_F(UpdateProviderTest, AManifestWithoutThisApplicationOrLinuxIsNoErrorAndNoNews) {
    for (const QByteArray &body :
         {QByteArray(R"({"kalvo":{"linux":{"version":"9.0.0"}}})"),
          QByteArray(R"({"ridovuvi":{"macos":{"version":"9.0.0"}}})"), QByteArray(R"({"ridovuvi":"9.0.0"})")}) {
        manifest = body;
        auto p = make();
        QSignalSpy changed(p.get(), &ChangeNotifier::changed);
        awaitTask(p->checkNow());
        EXPECT_FALSE(p->latestVersion());
        EXPECT_FALSE(p->lastError());
        EXPECT_EQ(changed.count(), 0);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("level=debug msg=\"No version found for ridovuvi on linux\"")));
}

TEST_F(UpdateProviderTest, OnlyVerifiedHttpsIsFetched) {
    // The system's trust, given or left unset, does not know the test certificate.
    for (const bool given : {true, false}) {
        auto o = options();
        if (given) o.http.tls = QSslConfiguration::defaultConfiguration();
        else o.http.tls.reset();
        auto p = make(o);
        awaitTask(p->checkNow());
        // Stops here when there is no error text. The handshake fails before any HTTP is sent,
        // which is why the server's request list stays empty below.
        ASSERT_TRUE(p->lastError()) << given;
        EXPECT_FALSE(p->updateAvailable()) << given;
        EXPECT_TRUE(server->requests.isEmpty()) << given;
    }

    // A plain http release host is refused before any connection.
    LocalHttpServer plain;
    // These options trust the test certificate, so the plain scheme is the one thing left to
    // refuse.
    auto o = options();
    o.releaseHost = plain.baseUrl();
    auto p = make(o);
    awaitTask(p->checkNow());
    EXPECT_TRUE(p->lastError()->contains(QStringLiteral("only https addresses are fetched")));
    EXPECT_TRUE(plain.requests.isEmpty());
}

TEST_F(UpdateProviderTest, ChecksRunAtStartAndEvery600sOutsideTestMode) {
    // In place before the provider is made, so the interval between checks runs on fake time.
    FakeClock clock;
    Environment::overrideInTest(false);
    auto p = make();
    // Made during the start-up, it holds nothing up: the check starts on the loop's next turn.
    EXPECT_FALSE(p->isChecking());
    EXPECT_TRUE(pollUntil([&] { return p->updateAvailable(); }));
    EXPECT_EQ(server->requests.size(), 1);
    // One millisecond short of the interval must not bring a second check; the next advance
    // supplies it.
    clock.advance(UpdateProvider::kCheckIntervalMs - 1);
    EXPECT_EQ(server->requests.size(), 1);
    clock.advance(1);
    // Also waits for the second check to end, so dispose() meets an idle provider and the later
    // count stays at two.
    EXPECT_TRUE(pollUntil([&] { return server->requests.size() == 2 && !p->isChecking(); }));
    p->dispose();
    clock.advance(UpdateProvider::kCheckIntervalMs);
    // Real time for a stray request to arrive, since its absence cannot be polled for.
    QTest::qWait(50);
    EXPECT_EQ(server->requests.size(), 2);
}

TEST_F(UpdateProviderTest, AnUpdateRunsTheVerifiedScriptFromAPrivateFolderThenRestartsTheLauncher) {
    // The checksum is taken from the exact bytes the server will send, and has to be in the
    // manifest before checkNow() reads it.
    manifest = R"({"ridovuvi":{"linux":{"version":"1.0.400","sha256":")" + sha256Hex(script).toUtf8() + R"("}}})";
    const QString launcher = QDir(instance.base()).filePath(QStringLiteral("home/.local/bin/ridovuvi"));
    QDir().mkpath(QFileInfo(launcher).path());
    // An empty file is enough: the launcher is chosen because it exists, and the fake start runs
    // nothing.
    QFile(launcher).open(QIODevice::WriteOnly);
    auto p = make();
    awaitTask(p->checkNow());
    awaitTask(p->performUpdate());

    QFile ran(marker);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    // The default script writes its own path, $0, to the marker; trimming takes off the newline
    // that echo adds.
    const QString scriptPath = QString::fromUtf8(ran.readAll()).trimmed();
    EXPECT_TRUE(scriptPath.endsWith(QStringLiteral("/install-ridovuvi.sh")));
    EXPECT_NE(QFileInfo(scriptPath).path(), QDir::tempPath());     // never a fixed, shared name
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(scriptPath).path())); // removed afterwards
    EXPECT_TRUE(log.contains(QStringLiteral("Update completed successfully. Output: installed")));
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(started, QStringList{launcher});
    // Exit code 0 follows a launcher that started; the test where no launcher starts sees no exit
    // at all.
    EXPECT_EQ(exits, QList<int>{0});
}

// An installer that echoes what it was given: the log and the error text the
// user sees hold no secret of it.
TEST_F(UpdateProviderTest, TheInstallScriptsOutputIsLoggedAndShownWithSecretsHidden) {
    const QByteArray phrase = "legal winner thank year wave sausage worth useful legal winner thank yellow";
    // The script text holds variable names alone, so the secrets can reach the log through its
    // output and no other way.
    script = "#!/bin/bash\necho \"restoring $UPDATE_PHRASE\"\necho \"password=$UPDATE_PASSWORD\"\n";
    instance.env().set("UPDATE_PHRASE", QString::fromLatin1(phrase));
    instance.env().set("UPDATE_PASSWORD", QStringLiteral("hunter2"));
    auto p = make();
    awaitTask(p->performUpdate());
    // The logger writes a line break as a backslash and an n, hence the doubled backslash here;
    // lastError() below keeps the real line break.
    EXPECT_TRUE(log.contains(
        QStringLiteral("Update completed successfully. Output: restoring [redacted]\\npassword=[redacted]")));
    EXPECT_FALSE(log.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(log.contains(QStringLiteral("sausage")));

    script = "#!/bin/bash\necho \"bad phrase: $UPDATE_PHRASE\" >&2\nexit 1\n";
    // A new provider picks up the changed script and starts without an error text from the run
    // before.
    auto failing = make();
    EXPECT_THROW(awaitTask(failing->performUpdate()), std::exception);
    ASSERT_TRUE(failing->lastError());
    EXPECT_EQ(*failing->lastError(), QStringLiteral("Install script failed: bad phrase: [redacted]\n"));
}

TEST_F(UpdateProviderTest, TheFolderOfTheScriptIsOnlyOurs) {
    // The script reads the mode of its own folder while it runs, because the folder is gone
    // afterwards. 700 lets the owner read, write and enter it, and nobody else.
    script = "#!/bin/bash\nstat -c %a \"$(dirname \"$0\")\" > \"$UPDATE_MARKER\"\n";
    auto p = make();
    awaitTask(p->performUpdate());
    QFile ran(marker);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll().trimmed(), QByteArray("700"));
}

TEST_F(UpdateProviderTest, FailuresOfTheInstallReachTheCallerAndKeepTheApplicationRunning) {
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString error;
        bool scriptRan;
    };
    const Case cases[] = {
        {"script exits non-zero",
         [this] { script = "#!/bin/bash\necho ran > \"$UPDATE_MARKER\"\necho boom >&2\nexit 3\n"; },
         QStringLiteral("Install script failed: boom\n"), true},
        {"checksum differs",
         [this] {
             // Sixty-four hex digits pass the manifest's format check, so the mismatch is found
             // when the downloaded script is hashed.
             manifest = R"({"ridovuvi":{"linux":{"version":"2.0.0","sha256":")" + QByteArray(64, 'a') + R"("}}})";
         },
         QStringLiteral("Install script checksum does not match the release manifest"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A marker left by the case before would make a script that was refused look as if it had
        // run.
        QFile::remove(marker);
        script = "#!/bin/bash\necho \"$0\" > \"$UPDATE_MARKER\"\n";
        manifest = R"({"ridovuvi":{"linux":{"version":"2.0.0"}}})";
        // Runs after the defaults are put back, so each case differs from a working update in one
        // thing.
        c.arrange();
        auto p = make();
        // The expected checksum comes from this check. The spy is attached after it, so the flag
        // it raises is not counted.
        awaitTask(p->checkNow());
        QSignalSpy changed(p.get(), &ChangeNotifier::changed);
        EXPECT_THROW(awaitTask(p->performUpdate()), std::exception);
        EXPECT_FALSE(p->isUpdating());
        ASSERT_TRUE(p->lastError());
        EXPECT_EQ(*p->lastError(), c.error);
        EXPECT_EQ(changed.count(), 2); // started, failed
        // A script with the wrong checksum must leave no marker: the comparison comes before the
        // run.
        EXPECT_EQ(QFileInfo::exists(marker), c.scriptRan);
        EXPECT_TRUE(log.contains(QStringLiteral("level=error msg=\"Error performing update: ")));
    }
    EXPECT_EQ(shutdowns, 0);
    EXPECT_TRUE(exits.isEmpty());
}

TEST_F(UpdateProviderTest, AnInstallScriptThatIsNotFoundFailsWithItsStatus) {
    // Everything now answers 404. No check is made first, so the error is that of the script's
    // download.
    server->answer = [](const LocalHttpServer::Request &) { return LocalHttpServer::Response{404, "text/plain", ""}; };
    auto p = make();
    EXPECT_THROW(awaitTask(p->performUpdate()), std::exception);
    EXPECT_EQ(p->lastError(), QStringLiteral("Failed to download install script: 404"));
}

TEST_F(UpdateProviderTest, WhenEveryLauncherFailsTheUpdateFailsInsteadOfExiting) {
    failStarts = true;
    auto p = make();
    EXPECT_THROW(awaitTask(p->performUpdate()), StateError);
    // No launcher in ~/.local/bin: only the plain command name is tried.
    EXPECT_EQ(started, QStringList{QStringLiteral("ridovuvi")});
    EXPECT_TRUE(exits.isEmpty());
    // The shutdown has already run by the time the launchers fail, and is not repeated.
    EXPECT_EQ(shutdowns, 1);
    EXPECT_FALSE(p->isUpdating());
    EXPECT_TRUE(p->lastError()->startsWith(QStringLiteral("All restart attempts failed.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to restart with ridovuvi: No such file or directory")));
}

TEST_F(UpdateProviderTest, ASecondUpdateWhileOneRunsIsRefused) {
    holdScript = true;
    auto o = options();
    // Long enough for the TLS handshake on a busy machine: the first update's
    // request must reach the server before its time runs out.
    o.http.timeLimitMs = scaledMs(3000);
    auto p = make(o);
    // Counts script downloads alone, so a manifest request would not disturb the numbers.
    const auto scriptRequests = [&] {
        int n = 0;
        for (const auto &r : server->requests) n += r.path.endsWith(".sh") ? 1 : 0;
        return n;
    };
    // Held, not awaited: the update goes on up to its unanswered download and already counts as
    // running.
    auto first = p->performUpdate();
    EXPECT_TRUE(p->isUpdating());
    ASSERT_TRUE(pollUntil([&] { return scriptRequests() == 1; }, 3000)) << "the first update asks for the script";
    // Refused while the first is still waiting. The count of one at the end shows that the refused
    // call asked for no script.
    EXPECT_THROW(awaitTask(p->performUpdate()), StateError);
    EXPECT_THROW(awaitTask(std::move(first)), std::exception); // ran out of time
    EXPECT_FALSE(p->isUpdating());
    EXPECT_EQ(scriptRequests(), 1);
}

} // namespace
