/*
 * Covers what separates one running instance from another and how it reaches the desktop: port,
 * environment variables, data folder, opening links and files through xdg-open, and the test-mode
 * switch. Port and folder functions take the environment as an argument, so their cases need no
 * change to the process. The link tests replace the process-wide runner with a recording one, and
 * processResultOf is tested with real processes. Errors are compared as whole messages where a
 * user would read them.
 */
#include "core/config/ApplicationFolder.h"
#include "core/utils/Environment.h"
#include "core/utils/Instance.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

// Starts from an empty environment, so the variables of the machine that runs the tests cannot
// slip into a case.
QProcessEnvironment envOf(std::initializer_list<std::pair<const char *, QString>> values) {
    QProcessEnvironment env;
    for (const auto &[name, value] : values) env.insert(QString::fromLatin1(name), value);
    return env;
}

// Returns the message of a std::exception, or a fixed text when nothing was thrown, so that a
// missing error fails the comparison with a readable difference. Other exception types pass
// through.
std::string errorOf(const std::function<void()> &fn) {
    try {
        fn();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "(no error)";
}

TEST(InstancePort, OffsetFromZeroToSevenThousandFiveHundredMovesThePort) {
    // The port is 30400 plus the offset, so 7500 gives 37900. An empty variable counts as unset.
    struct Case {
        std::optional<QString> raw;
        int port;
    };
    const Case cases[] = {{std::nullopt, 30400},
                          {QString(), 30400},
                          {QStringLiteral("0"), 30400},
                          {QStringLiteral("1"), 30401},
                          {QStringLiteral("7500"), 37900}};
    for (const Case &c : cases) {
        QProcessEnvironment env;
        if (c.raw) env.insert(QStringLiteral("DORVANE_PORT_OFFSET"), *c.raw);
        EXPECT_EQ(instancePort(env), c.port) << c.raw.value_or(QStringLiteral("(unset)")).toStdString();
    }
}

TEST(InstancePort, AnOffsetOutsideTheRangeOrNotAnIntegerIsRefusedWithTheRawValue) {
    // A leading space or plus sign is enough for a refusal, and 99999999999 does not fit a 32-bit
    // integer. The message quotes the raw text, so the user sees exactly what was set.
    for (const char *raw : {"7501", "-1", "abc", "1.5", " 5", "+5", "99999999999"}) {
        const auto env = envOf({{"DORVANE_PORT_OFFSET", QString::fromLatin1(raw)}});
        EXPECT_EQ(errorOf([&] { instancePort(env); }),
                  std::string("DORVANE_PORT_OFFSET=\"") + raw + "\": give an integer from 0 to 7500");
        EXPECT_THROW(portOffset(env), FormatError);
    }
}

TEST(InstanceEnvironment, ListsOnlyTheSetVariablesInOrderAndNoZeroOffset) {
    const auto full = envOf({{"ORCHESTRATOR_REGTEST_ENFORCER_URL", QStringLiteral("http://e")},
                             {"DORVANE_PORT_OFFSET", QStringLiteral("12")},
                             {"ORCHESTRATOR_REGTEST_ESPLORA_URL", QStringLiteral("http://s")},
                             {"DORVANE_HOME", QStringLiteral("/srv/x")},
                             {"UNRELATED", QStringLiteral("y")}});
    using Pairs = QList<QPair<QString, QString>>;
    // The order is fixed by the function: it differs from the order in which the variables were
    // inserted above, and UNRELATED is left out.
    EXPECT_EQ(instanceEnvironment(full), (Pairs{{"DORVANE_HOME", "/srv/x"},
                                                {"DORVANE_PORT_OFFSET", "12"},
                                                {"ORCHESTRATOR_REGTEST_ESPLORA_URL", "http://s"},
                                                {"ORCHESTRATOR_REGTEST_ENFORCER_URL", "http://e"}}));
    // An offset of 0 and an empty DORVANE_HOME mean the same as not setting them, so neither is
    // listed.
    EXPECT_EQ(instanceEnvironment(envOf({{"DORVANE_PORT_OFFSET", QStringLiteral("0")}, {"DORVANE_HOME", QString()}})),
              Pairs{});
}

class DataFolder : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // Builds the path without creating anything, which lets the tests check what the code under
    // test created by itself.
    QString path(const QString &rel) const { return QDir(tmp.path()).filePath(rel); }
};

TEST_F(DataFolder, BaseFolderFollowsDorvaneHomeThenXdgDataHomeThenHome) {
    struct Case {
        QProcessEnvironment env;
        QString expected;
    };
    // DORVANE_HOME takes the place of the home folder, so .local/share is added below it and
    // XDG_DATA_HOME is ignored. XDG_DATA_HOME is used as it stands. An empty variable passes the
    // choice on to the next one.
    const Case cases[] = {
        {envOf({{"DORVANE_HOME", path("srv/x")}, {"XDG_DATA_HOME", path("xdg")}, {"HOME", path("home")}}),
         path("srv/x/.local/share/com.corvanth.ridovuvi")},
        {envOf({{"DORVANE_HOME", QString()}, {"XDG_DATA_HOME", path("xdg")}, {"HOME", path("home")}}),
         path("xdg/com.corvanth.ridovuvi")},
        {envOf({{"XDG_DATA_HOME", QString()}, {"HOME", path("home")}}),
         path("home/.local/share/com.corvanth.ridovuvi")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(applicationSupportDir(QStringLiteral("velmoras"), c.env), c.expected);
        EXPECT_TRUE(QFileInfo(c.expected).isDir()) << c.expected.toStdString();
        // Only the chosen base is touched.
        if (&c == &cases[0]) {
            EXPECT_FALSE(QFileInfo::exists(path("xdg")));
        }
    }
    // XDG_DATA_HOME is unset and HOME is empty, so no base is left.
    EXPECT_EQ(errorOf([&] {
                  applicationSupportDir(QStringLiteral("velmoras"), envOf({{"HOME", QString()}}));
              }),
              "HOME is not set");
}

TEST_F(DataFolder, AnUnknownExecutableNameHasNoFolder) {
    const auto env = envOf({{"HOME", path("home")}});
    EXPECT_EQ(errorOf([&] { applicationSupportDir(QStringLiteral("ridovuvi-desktop"), env); }),
              "no Linux application id for executable \"ridovuvi-desktop\"");
    EXPECT_THROW(applicationSupportDir(QStringLiteral("ridovuvi-desktop"), env), StateError);
    // The name is refused before any folder is made, so a wrong executable name leaves no trace on
    // the disk.
    EXPECT_FALSE(QFileInfo::exists(path("home")));
}

TEST_F(DataFolder, AnOlderFolderNamedAfterTheExecutableIsUsedWhenTheIdFolderIsMissing) {
    const auto env = envOf({{"XDG_DATA_HOME", path("share")}});
    // Only the older folder exists at this point. It must be used as it is, without creating the
    // id folder beside it, or the next start would pick the new, empty one.
    ASSERT_TRUE(QDir().mkpath(path("share/velmoras")));
    EXPECT_EQ(applicationSupportDir(QStringLiteral("velmoras"), env), path("share/velmoras"));
    EXPECT_FALSE(QFileInfo::exists(path("share/com.corvanth.ridovuvi")));

    // Once both folders exist, the one named after the id wins.
    ASSERT_TRUE(QDir().mkpath(path("share/com.corvanth.ridovuvi")));
    EXPECT_EQ(applicationSupportDir(QStringLiteral("velmoras"), env), path("share/com.corvanth.ridovuvi"));
}

TEST_F(DataFolder, AnEntryInTheWayIsNamedInTheStartUpError) {
    QFile file(path("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // QFile::link takes the target first and the name of the new link second.
    ASSERT_TRUE(QFile::link(path("plain"), path("to-file")));
    // The relative target does not exist. The message must repeat it as stored in the link, not
    // resolved to an absolute path.
    ASSERT_TRUE(QFile::link(QStringLiteral("../gone/share"), path("dangling")));
    const QString tail = QStringLiteral(". Fix or remove it, then restart.");
    struct Case {
        QString base;
        QString why;
    };
    const Case cases[] = {
        {path("dangling"), path("dangling") + " is a symlink to \"../gone/share\", which does not exist"},
        {path("dangling/deeper"), path("dangling") + " is a symlink to \"../gone/share\", which does not exist"},
        {path("plain"), path("plain") + " is a file, not a directory"},
        {path("to-file"), path("to-file") + " is a symlink to a file, not a directory"},
    };
    for (const Case &c : cases) {
        const auto env = envOf({{"XDG_DATA_HOME", c.base}});
        EXPECT_EQ(errorOf([&] { applicationSupportDir(QStringLiteral("velmoras"), env); }),
                  ("Could not create the application data directory: " + c.why + tail).toStdString());
        EXPECT_THROW(applicationSupportDir(QStringLiteral("velmoras"), env), FileSystemError);
    }
}

TEST(DiagnosePath, FoldersAndLinksToFoldersNeedNoDiagnosis) {
    QTemporaryDir tmp;
    const QString dir = QDir(tmp.path()).filePath(QStringLiteral("d"));
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(QFile::link(dir, QDir(tmp.path()).filePath(QStringLiteral("to-dir"))));
    // Missing folders below a real folder, or below a link to one, can simply be created, so there
    // is nothing to report.
    EXPECT_EQ(diagnosePath(QDir(dir).filePath(QStringLiteral("missing/child"))), std::nullopt);
    EXPECT_EQ(diagnosePath(QDir(tmp.path()).filePath(QStringLiteral("to-dir/missing"))), std::nullopt);
}

TEST(DorvaneFolder, SitsBesideTheApplicationDataFolder) {
    EXPECT_EQ(dorvaneDirFor(QStringLiteral("/base/share/com.corvanth.ridovuvi")),
              QStringLiteral("/base/share/dorvane"));
    // A trailing slash must not count as an empty last part, or dorvane would end up inside the
    // application folder.
    EXPECT_EQ(dorvaneDirFor(QStringLiteral("/base/share/com.corvanth.ridovuvi/")),
              QStringLiteral("/base/share/dorvane"));
}

// Replaces the runner behind openUrl and openFile with one that records the program and its
// arguments and returns the prepared answer, so no browser starts. The current runner is copied
// while the fixture is constructed, before SetUp overwrites it. The replacement captures this, so
// TearDown has to put the saved runner back before the fixture is destroyed.
class OpenLinks : public ::testing::Test {
protected:
    struct Call {
        QString program;
        QStringList args;
    };
    std::vector<Call> calls;
    ProcessResult answer;
    ProcessRunner saved = openUrlProcessRunner();

    void SetUp() override {
        openUrlProcessRunner() = [this](QString program, QStringList args) -> QCoro::Task<ProcessResult> {
            calls.push_back(Call{program, args});
            co_return answer;
        };
    }
    void TearDown() override { openUrlProcessRunner() = saved; }
};

TEST_F(OpenLinks, OnlyWebAndMailLinksReachXdgOpenAsTheOnlyArgument) {
    for (const char *link :
         {"https://example.com/a?b=c d", "http://127.0.0.1:30400", "mailto:x@example.com", "HTTPS://EXAMPLE.COM"}) {
        calls.clear();
        awaitTask(openUrl(QString::fromUtf8(link)));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].program, QStringLiteral("xdg-open"));
        // The link arrives as one argument and unchanged: the space in the query is not encoded
        // and the capitals of HTTPS stay, although the scheme is matched without regard to case.
        EXPECT_EQ(calls[0].args, QStringList{QString::fromUtf8(link)});
    }
}

TEST_F(OpenLinks, OtherSchemesAndLinksWithoutOneAreRefusedWithoutRunningAnything) {
    struct Case {
        const char *link;
        std::string error;
    };
    // A text without a scheme and a scheme that is not accepted give different messages. "--help"
    // falls into the first group, so it does not reach xdg-open, which would take it for an
    // option.
    const Case cases[] = {
        {"example.com", "cannot open \"example.com\": the link has no scheme"},
        {"--help", "cannot open \"--help\": the link has no scheme"},
        {"", "cannot open \"\": the link has no scheme"},
        {"file:///etc/passwd", "Refusing to open a link of scheme file"},
        {"javascript:alert(1)", "Refusing to open a link of scheme javascript"},
        {"ftp://example.com", "Refusing to open a link of scheme ftp"},
        {"smb://host/share", "Refusing to open a link of scheme smb"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(errorOf([&] { awaitTask(openUrl(QString::fromUtf8(c.link))); }), c.error) << c.link;
        EXPECT_THROW(awaitTask(openUrl(QString::fromUtf8(c.link))), OpenUrlException);
    }
    // Checked after the loop, so it covers both calls made for every case.
    EXPECT_TRUE(calls.empty());
}

TEST_F(OpenLinks, AFailedXdgOpenReportsItsExitCodeAndErrorOutput) {
    answer = ProcessResult{4, QStringLiteral("no handler")};
    EXPECT_EQ(errorOf([&] { awaitTask(openUrl(QStringLiteral("https://example.com"))); }),
              "xdg-open could not open \"https://example.com\" (exit code 4): no handler");
}

TEST_F(OpenLinks, OpenFileShowsTheParentFolderOfAnExistingFileAndIgnoresItsExitCode) {
    QTemporaryDir tmp;
    const QString file = QDir(tmp.path()).filePath(QStringLiteral("debug.log"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Exit code 1 counts as success for openFile, whereas openUrl reports the exit code 4 of the
    // test above as an error.
    answer = ProcessResult{1, QStringLiteral("ignored")};
    awaitTask(openFile(file));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, QStringLiteral("xdg-open"));
    // The argument is the folder that holds the file, not the file, so a file manager opens
    // instead of a program for logs.
    EXPECT_EQ(calls[0].args, QStringList{tmp.path()});

    awaitTask(openFile(QDir(tmp.path()).filePath(QStringLiteral("missing.log"))));
    // For a missing file the count stays at one: nothing is run and no error is raised.
    EXPECT_EQ(calls.size(), 1u);

    // Nothing opened at all: xdg-open missing, or finding no file manager.
    for (const int code : {-1, 3, 4}) {
        answer = ProcessResult{code, QStringLiteral("no method available for opening")};
        EXPECT_THROW(awaitTask(openFile(file)), OpenUrlException) << code;
    }
}

// A program that cannot start (no xdg-open on the machine) is told as soon as
// the process reports it, not after waiting for a start that never comes; one
// that runs gives its exit code and standard error.
TEST(ProcessResults, AProgramThatCannotStartIsToldAtOnceAndOneThatRanGivesItsEnd) {
    // A program that cannot start has no exit code of its own, so -1 stands for it and the error
    // text is the system's. The shell case writes to standard error and ends with 3, which shows
    // that both are passed on.
    const struct {
        const char *what;
        QString program;
        QStringList args;
        int exitCode;
        QString error;
    } cases[] = {
        {"missing", QStringLiteral("/nonexistent/xdg-open"), {}, -1, QStringLiteral("No such file or directory")},
        {"failing",
         QStringLiteral("/bin/sh"),
         {QStringLiteral("-c"), QStringLiteral("echo no method >&2; exit 3")},
         3,
         QStringLiteral("no method")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QProcess p;
        p.setProgram(c.program);
        p.setArguments(c.args);
        // Connected before start, so a state change made during that call is recorded too.
        QSignalSpy changed(&p, &QProcess::stateChanged);
        p.start();
        // Taken while the process may still be running; the loop below then waits for its end, up
        // to 30 seconds for each change of state.
        QCoro::Task<ProcessResult> pending = processResultOf(p);
        while (p.state() != QProcess::NotRunning) ASSERT_TRUE(changed.wait(30000)) << "the process never ended";
        // Its end is told by what the process has queued: no timer is due.
        for (int turn = 0; turn < 10 && !pending.isReady(); ++turn) QCoreApplication::processEvents();
        // Must hold before awaitTask, which would otherwise wait for a late result and hide the
        // delay this test looks for.
        ASSERT_TRUE(pending.isReady());
        const ProcessResult r = awaitTask(std::move(pending));
        EXPECT_EQ(r.exitCode, c.exitCode);
        // Looks for a part of the text, because the shell's output may carry a line break and the
        // system may add words around its message.
        EXPECT_TRUE(r.errorOutput.contains(c.error)) << r.errorOutput.toStdString();
    }
}

TEST(TestMode, TheVariableCountsWhenPresentEvenEmpty) {
    ScopedEnv env;
    // A null QString sets the variable to an empty value. Presence is what counts, so this already
    // turns test mode on.
    env.set(Environment::kTestModeVariable, QString());
    EXPECT_TRUE(Environment::isInTest());
    env.unset(Environment::kTestModeVariable);
    EXPECT_FALSE(Environment::isInTest());
    // The override wins over the variable, which is unset at this point.
    Environment::overrideInTest(true);
    EXPECT_TRUE(Environment::isInTest());
    // Clears the override, which would otherwise outlive this test and keep test mode on for those
    // that follow in the same process.
    Environment::overrideInTest(std::nullopt);
}

} // namespace
