#include "core/console/CLIConsole.h"

#include "core/config/Binary.h"
#include "core/console/CliProcess.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/rpcs/clients/EnforcerLive.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/ridovuvi/RidovuviPayloads.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/JsonEncoder.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DebugLogFile.h"
#include "tests/support/FakeBitcoinConf.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSidechainRPC.h"
#include "tests/support/HelperProgram.h"
#include "tests/support/Polling.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {

// Turns the outcome of a task into text, so that a test can compare it in one line. A task that
// succeeds gives the fixed text "(no failure)"; an exception not derived from std::exception
// passes through.
QString failureOf(QCoro::Task<QString> task) {
    try {
        awaitTask(std::move(task));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(no failure)");
}

// Keeps the order of the services, so comparing the result checks their order as well.
QStringList names(const QList<ConsoleService> &services) {
    QStringList out;
    for (const ConsoleService &s : services) out.append(s.name);
    return out;
}

// A copy (not a link) of the test tool, so that its mode bits are its own.
QString installTool(const QString &folder, const QString &name, bool executable = true) {
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    // QFile::copy refuses to overwrite, so a copy left by an earlier call has to go first.
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(helperProgram("cli_tool"), path));
    // setPermissions replaces the whole mode. With executable false the copy ends up with read and
    // write for its owner and nothing else, whatever mode the helper program had.
    QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) mode |= QFile::ExeOwner;
    QFile::setPermissions(path, mode);
    return path;
}

// Whether the process ignores SIGTERM yet (the test tool does so first thing
// when asked to sleep; a signal before that would end it at once).
bool ignoresSigterm(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // A process that is already gone has no status file and counts as not ignoring the signal.
    if (!status.open(QIODevice::ReadOnly)) return false;
    // SigIgn is a hexadecimal mask in which bit n-1 stands for signal n. SIGTERM is 15, so the
    // mask is shifted by 14: 4000 gives 1, and 0 gives 0.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// Gives each test an emptied locator, the sidechain mode switched on and a provider over a private
// data folder. The locator and the mode are global and outlive a test, so TearDown puts both back.
class CLIConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        log.registerInLocator();
        setSidechainApp(true);
        locator().registerSingleton<SidechainRPC>(std::make_shared<FakeSidechainRPC>());
        provider = awaitTask(BinaryProvider::create(instance.dataDir(), {}));
        locator().registerSingleton<BinaryProvider>(provider);
        // Only the path is set here. The folder does not exist until a test stages something, and
        // some tests rely on its absence.
        staging = instance.dataDir() + QStringLiteral("/assets/bin");
    }
    void TearDown() override {
        // The fixture holds its own reference to the provider, so resetting the locator alone
        // would not end it; it is disposed by hand first.
        provider->dispose();
        locator().reset();
        setSidechainApp(false);
    }

    // The stand-in, with the orchestrator and enforcer clients pointed at it.
    void startDaemon() {
        // The daemon and LocalAuth get the same folder, so that both sides work with the same
        // credentials. The client takes the port as a plain number, which is why it is built after
        // the start.
        daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir());
        daemon->start();
        LocalAuth::configure(instance.dorvaneDir());
        locator().registerSingleton(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon->port()));
    }

    QList<ConsoleService> build() { return awaitTask(CLIConsole::buildServices()); }

    // Declared first and so destroyed last: the daemon, the provider and the log go while the
    // temporary folder still exists.
    TempInstance instance;
    DebugLogFile log;
    std::shared_ptr<BinaryProvider> provider;
    std::unique_ptr<StandinDaemon> daemon;
    QString staging;
};

TEST_F(CLIConsoleTest, WithTheNodeCurrentOnlyItsCliIsOfferedAndTheEnforcerIsNot) {
    installTool(staging, QStringLiteral("ridovuvi-cli"));
    installTool(staging, QStringLiteral("bitcoin-cli"));
    // Both bitcoin-cli and an enforcer client are at hand, so their absence from the result comes
    // from the sidechain mode and not from something that could not be found.
    locator().registerSingleton<EnforcerRPC>(std::make_shared<EnforcerLive>(30400));

    const QList<ConsoleService> services = build();
    ASSERT_EQ(names(services), QStringList{QStringLiteral("ridovuvi-cli")});
    // The tool's help lists its commands after the name itself, sorted.
    EXPECT_EQ(services[0].commands, (QStringList{"ridovuvi-cli", "balance", "generate_mnemonic", "get_new_address",
                                                 "getblockcount", "help", "stop"}));
}

TEST_F(CLIConsoleTest, WithoutASidechainEveryCliIsLookedForAndTheEnforcerComesLast) {
    setSidechainApp(false);
    FakeBitcoinConf::registerNew(BITCOIN_NETWORK_REGTEST);
    installTool(staging, QStringLiteral("ridovuvi-cli"));
    installTool(staging, QStringLiteral("bitcoin-cli"));
    locator().registerSingleton<EnforcerRPC>(std::make_shared<EnforcerLive>(30400));

    const QList<ConsoleService> services = build();
    // The tools were staged in the other order, so the order of the result does not follow the
    // order in which the files were made.
    EXPECT_EQ(names(services), (QStringList{"bitcoin-cli", "ridovuvi-cli", "enforcer-cli"}));
    // Without a sidechain there are ten candidates, but only the two that were staged became
    // services above.
    EXPECT_EQ(CLIConsole::clisFor(std::nullopt).size(), 10);
    EXPECT_EQ(services.last().commands.size(), 17);
}

TEST_F(CLIConsoleTest, TheToolBesideTheDaemonWinsButNothingIsFoundWithoutTheStagingFolder) {
    startDaemon();
    const QString daemonDir = instance.dataDir() + QStringLiteral("/elsewhere");
    const QString beside = installTool(daemonDir, QStringLiteral("ridovuvi-cli"));
    StandinDaemon::Json fields;
    // No file named ridovuvi is put there. The lookup needs only the folder of the reported path,
    // and finds the tool next to where the daemon's binary would be.
    fields["binaryPath"] = (daemonDir + QStringLiteral("/ridovuvi")).toStdString();
    StandinDaemon::Json body;
    body["name"] = "ridovuvi";
    body["fields"] = fields;
    daemon->post(QStringLiteral("/state/binaries/set"), body);

    // No staging folder at all: nothing, whatever the daemon reports.
    EXPECT_TRUE(awaitTask(CLIConsole::discoverCLIs(BINARY_TYPE_RIDOVUVI)).isEmpty());

    // Now both places hold a tool. The single result shows that the staged copy is left out
    // altogether, not just listed second.
    installTool(staging, QStringLiteral("ridovuvi-cli"));
    const CLIConsole::Found found = awaitTask(CLIConsole::discoverCLIs(BINARY_TYPE_RIDOVUVI));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].second, beside);
}

TEST_F(CLIConsoleTest, AListingFailureOfTheDaemonLeavesOneWarningAndTheStagingFolder) {
    startDaemon();
    // The client stays registered with the port of the stopped daemon, so the listing is tried and
    // fails, rather than being skipped because there is no client.
    daemon->stop();
    const QString staged = installTool(staging, QStringLiteral("ridovuvi-cli"));
    const CLIConsole::Found found = awaitTask(CLIConsole::discoverCLIs(BINARY_TYPE_RIDOVUVI));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].second, staged);
    // Only the fixed start of the message is compared, since the text after the colon is that of
    // the failed call.
    EXPECT_TRUE(log.contains(QStringLiteral("discoverCLIs: the orchestrator did not report binary paths: ")));
}

TEST_F(CLIConsoleTest, AToolInSubFoldersCountsOnlyWhenItIsInExactlyOne) {
    QDir().mkpath(staging);
    installTool(staging + QStringLiteral("/one"), QStringLiteral("ridovuvi-cli"));
    installTool(staging + QStringLiteral("/two"), QStringLiteral("ridovuvi-cli"));
    // Deeper folders are not searched.
    installTool(staging + QStringLiteral("/three/deeper"), QStringLiteral("ridovuvi-cli"));
    // Two folders hold the tool, and with no rule to prefer one of them neither is taken.
    EXPECT_TRUE(awaitTask(CLIConsole::discoverCLIs(BINARY_TYPE_RIDOVUVI)).isEmpty());

    // This leaves the copy in "one" as the only candidate. The emptied folder "two" does not
    // count, and the copy in three/deeper is still there: a deeper search would find two tools
    // again and return nothing.
    QFile::remove(staging + QStringLiteral("/two/ridovuvi-cli"));
    const CLIConsole::Found found = awaitTask(CLIConsole::discoverCLIs(BINARY_TYPE_RIDOVUVI));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].second, staging + QStringLiteral("/one/ridovuvi-cli"));
}

TEST_F(CLIConsoleTest, AFoundToolIsMadeExecutableAndAFolderOfItsNameIsNoTool) {
    // The folder carries the exact name of the tool, so a lookup that asked only whether the path
    // exists would take it.
    QDir().mkpath(staging + QStringLiteral("/ridovuvi-cli"));
    EXPECT_TRUE(awaitTask(CLIConsole::discoverCLIs(BINARY_TYPE_RIDOVUVI)).isEmpty());

    QDir(staging + QStringLiteral("/ridovuvi-cli")).removeRecursively();
    // Staged without the execute bit. The lookup changes the file on disk: it adds the bit itself,
    // as the check of the permissions shows.
    const QString path = installTool(staging, QStringLiteral("ridovuvi-cli"), false);
    ASSERT_EQ(awaitTask(CLIConsole::discoverCLIs(BINARY_TYPE_RIDOVUVI)).size(), 1);
    EXPECT_TRUE(QFile::permissions(path) & QFile::ExeOwner);
}

TEST_F(CLIConsoleTest, AStagingFolderThatCannotBeListedFailsTheBuildWithTheSystemsError) {
    // Only the parent is made, because the staging path itself must be free for the link.
    QDir().mkpath(instance.dataDir() + QStringLiteral("/assets"));
    // A link to itself: the file system refuses every look inside.
    ASSERT_TRUE(QFile::link(staging, staging));
    // A staging folder that is missing just means no tools, but one that is there and cannot be
    // read must end in an error, or the console would look as if nothing were installed.
    try {
        build();
        FAIL() << "the build succeeded";
    } catch (const std::exception &e) {
        // The message has to name the folder; the rest is the system's wording and is not
        // compared.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(staging)) << e.what();
    }
}

// The node's tool of the stand-in (tests/standin/ridovuvi-cli), staged as
// scripts/run stages it: a script that runs it against this test's daemon.
TEST_F(CLIConsoleTest, TheStandinsNodeToolOffersTheNodesMethodsAndAnswersThroughTheDaemon) {
    startDaemon();
    daemon->post(QStringLiteral("/state/binaries/start"), {{"name", "ridovuvi"}});
    // The start request may return before the node is up, so the test waits until the daemon
    // reports it connected; the calls below are answered by the node.
    ASSERT_TRUE(pollUntil(
        [&] { return daemon->get(QStringLiteral("/state"))["binaries"]["ridovuvi"]["connected"].get<bool>(); }));
    QDir().mkpath(staging);
    QFile wrapper(staging + QStringLiteral("/ridovuvi-cli"));
    ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
    // %1 is the tool, %2 the daemon's address and %3 its folder. The quoted "$@" passes each
    // argument on whole, so "zoo zoo" below stays one parameter.
    wrapper.write(
        QStringLiteral("#!/bin/sh\nexec '%1' --rpc-url '%2' --dorvane-dir '%3' \"$@\"\n")
            .arg(sourcePath(QStringLiteral("tests/standin/ridovuvi-cli")), daemon->baseUrl(), instance.dorvaneDir())
            .toUtf8());
    // Closing writes out what is buffered and must come before the build: Linux refuses to execute
    // a file that is still open for writing. The execute bit is not set here, since the lookup
    // adds it.
    wrapper.close();

    const QList<ConsoleService> services = build();
    ASSERT_EQ(names(services), QStringList{QStringLiteral("ridovuvi-cli")});
    // Its help lists every method of the node, and help.
    QStringList expected = ridovuviRPCMethods();
    expected << QStringLiteral("help");
    std::sort(expected.begin(), expected.end());
    // The tool's own name is added after the sort, because it stands first whatever its place in
    // the alphabet.
    expected.prepend(QStringLiteral("ridovuvi-cli"));
    EXPECT_EQ(services[0].commands, expected);

    const ConsoleService &cli = services[0];
    const auto run = [&](const QString &command, const QStringList &args = {}) {
        return awaitTask(cli.exec(command, args));
    };
    const std::string height = std::to_string(daemon->get(QStringLiteral("/state"))["node"]["height"].get<int>());
    EXPECT_EQ(run(QStringLiteral("getblockcount")), QString::fromStdString(height + "\n"));
    const QString phrase = run(QStringLiteral("generate_mnemonic")).trimmed();
    // The answer is a JSON string, hence the quote in front. Twelve words have eleven blanks
    // between them.
    EXPECT_TRUE(phrase.startsWith(QLatin1Char('"')) && phrase.count(QLatin1Char(' ')) == 11) << phrase.toStdString();
    // Arguments become the method's parameters; the node's refusal is the answer.
    EXPECT_EQ(run(QStringLiteral("set_seed_from_mnemonic"), {"zoo zoo"}),
              QStringLiteral(
                  "error: [invalid_argument] invalid mnemonic: 2 words; a BIP-39 phrase has 12, 15, 18, 21 or 24\n"));
    // back() is the latest raw call, so this has to be read before another command reaches the
    // node.
    const auto raw = daemon->calls(QStringLiteral("CallRaw"));
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(raw.back()["payload"]["paramsJson"], R"(["zoo zoo"])");
    // The tool's name typed as the command is not passed on, so "nosuch" arrives as the first
    // argument and is taken for a subcommand.
    EXPECT_TRUE(run(QStringLiteral("ridovuvi-cli"), {"nosuch"})
                    .startsWith(QStringLiteral("error: unrecognized subcommand 'nosuch'")));
    EXPECT_TRUE(run(QStringLiteral("help"), {"transfer"}).startsWith(QStringLiteral("Send coins\n")));

    // Without the daemon it says where it looked.
    daemon->stop();
    EXPECT_EQ(run(QStringLiteral("getblockcount")).section(QLatin1Char(':'), 0, 2),
              QStringLiteral("error: cannot reach the daemon at http") + QStringLiteral("://127.0.0.1"));
}

// In the sidechain layout only the block under "Commands:" counts, so "verbose" under "Options:"
// is left out. In the other layout a command is the first word of an unindented line and has to
// start with a small letter, which rules out GetInfo and 9lives, as well as the headings. The
// result is sorted and free of duplicates: ok_word appears twice in the help and once in the list.
TEST(CLIConsoleHelp, ReadsBothLayouts) {
    struct Case {
        const char *name;
        QString help;
        QStringList commands;
    } cases[] = {
        {"sidechain layout",
         "Usage: tool <COMMAND>\n\nCommands:\n  balance   The balance\n  help      Print help\n\nOptions:\n"
         "  verbose   More output\n  -h, --help  Print help\n",
         {"balance", "help"}},
        {"bitcoin core layout",
         "== Blockchain ==\ngetblockcount\ngetblock \"blockhash\" ( verbosity )\n\n== Wallet ==\n"
         "abandontransaction \"txid\"\n  indented line\n",
         {"abandontransaction", "getblock", "getblockcount"}},
        {"words that are not commands", "Usage: tool\nGetInfo x\n9lives\nok_word   \nok_word again\n", {"ok_word"}},
        {"empty", "", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(CLIConsole::parseHelp(c.help), c.commands) << c.name;
}

TEST_F(CLIConsoleTest, OutputOfARunIsJoinedCodedAndCut) {
    const QString tool = installTool(staging, QStringLiteral("ridovuvi-cli"));
    // No group is passed, so these runs belong to no console and simply run to their end.
    auto run = [&](QStringList args) {
        return awaitTask(CLIConsole::execProcess(tool, args, CLIConsole::kCommandLimitMs, nullptr));
    };
    // The exit code is shown in place of output when a tool fails without printing anything. The
    // same silence with code 0 gives an empty text.
    EXPECT_EQ(run({"exit", "3"}), QStringLiteral("exit code 3"));
    EXPECT_EQ(run({"exit", "0"}), QString());
    // What the tool wrote to its error output follows its normal output after a line break.
    EXPECT_EQ(run({"both"}), QStringLiteral("out\nerr"));
    // The bytes are 61, ff and 62. ff can never occur in UTF-8, so it becomes the replacement
    // character while its neighbours stay.
    EXPECT_EQ(run({"raw", "61ff62"}), QStringLiteral("a\uFFFDb"));

    // The limit is 204800 characters here, that is 200 times 1024. Output of exactly that length
    // is kept without a marker; one more is cut and marked.
    EXPECT_EQ(run({"repeat", "204800", "x"}), QString(204800, QLatin1Char('x')));
    EXPECT_EQ(run({"repeat", "204801", "x"}), QString(204800, QLatin1Char('x')) + CLIConsole::truncationMarker());
    // Far more than is kept: read to the end and dropped as it comes.
    EXPECT_EQ(run({"repeat", "20000000", "y"}), QString(204800, QLatin1Char('y')) + CLIConsole::truncationMarker());
}

TEST_F(CLIConsoleTest, ATypedWordBecomesTheFirstArgumentUnlessItIsTheToolsName) {
    installTool(staging, QStringLiteral("ridovuvi-cli"));
    const QList<ConsoleService> services = build();
    ASSERT_EQ(services.size(), 1);
    const ConsoleService &cli = services[0];
    // The test tool prints the arguments it received as a JSON array, so the text shows both their
    // number and where each one begins and ends.
    const QString expected = QStringLiteral("[\"getblockcount\",\"a b\"]\n");
    EXPECT_EQ(awaitTask(cli.exec(QStringLiteral("getblockcount"), {"a b"})), expected);
    EXPECT_EQ(awaitTask(cli.exec(QStringLiteral("ridovuvi-cli"), {"getblockcount", "a b"})), expected);
    // Quotes, blanks and shell signs reach the tool as they are: no shell runs.
    EXPECT_EQ(awaitTask(cli.exec(QStringLiteral("ridovuvi-cli"), {"$(id)", "a;b"})),
              QStringLiteral("[\"$(id)\",\"a;b\"]\n"));
}

TEST_F(CLIConsoleTest, BitcoinCliGetsTheConnectionArgumentsFirst) {
    auto conf = FakeBitcoinConf::registerNew(BITCOIN_NETWORK_REGTEST);
    conf->port = 18443;
    conf->path = QStringLiteral("/conf/bitcoin.conf");
    const QStringList wrapped = CLIConsole::wrapArgs(QStringLiteral("bitcoin-cli"), {"getblockcount"});
    // Three connection arguments and the command. The options have to stand before the command, as
    // bitcoin-cli reads what follows it as parameters of the call.
    ASSERT_EQ(wrapped.size(), 4);
    EXPECT_EQ(wrapped[0], QStringLiteral("-conf=/conf/bitcoin.conf"));
    EXPECT_TRUE(wrapped[1].startsWith(QStringLiteral("-datadir=/"))) << wrapped[1].toStdString();
    EXPECT_EQ(wrapped[2], QStringLiteral("-rpcport=18443"));
    EXPECT_EQ(wrapped[3], QStringLiteral("getblockcount"));

    // Without a configuration path its argument is dropped, which leaves the data folder, the port
    // and the command. A tool other than bitcoin-cli gets its arguments unchanged.
    conf->path.reset();
    EXPECT_EQ(CLIConsole::wrapArgs(QStringLiteral("bitcoin-cli"), {"x"}).size(), 3);
    EXPECT_EQ(CLIConsole::wrapArgs(QStringLiteral("ridovuvi-cli"), {"x"}), QStringList{"x"});
}

TEST_F(CLIConsoleTest, ACommandPastItsLimitFailsAndItsStubbornProcessIsKilled) {
    FakeClock clock;
    const QString tool = installTool(staging, QStringLiteral("ridovuvi-cli"));
    auto group = std::make_shared<CliRunGroup>();
    auto task = CLIConsole::execProcess(tool, {"sleep"}, CLIConsole::kCommandLimitMs, group);
    // The task and the process run side by side; the group lists the process once it has started,
    // and its id is needed for the checks below.
    ASSERT_TRUE(pollUntil([&] { return group->runningPids().size() == 1; }));
    const qint64 pid = group->runningPids().first();
    ASSERT_TRUE(pollUntil([&] { return ignoresSigterm(pid); }));

    // One millisecond short of the limit the process must still be there; the next step reaches
    // the limit exactly.
    clock.advance(CLIConsole::kCommandLimitMs - 1);
    EXPECT_EQ(group->runningPids().size(), 1);
    clock.advance(1);
    EXPECT_EQ(failureOf(std::move(task)), QStringLiteral("command timed out after 5m"));
    // SIGTERM is ignored by the tool; SIGKILL follows after the grace.
    clock.advance(CliProcess::kKillGraceMs);
    EXPECT_TRUE(pollUntil([&] { return group->runningPids().isEmpty(); }));
    // Signal 0 sends nothing and only asks whether the process exists. One that has ended but was
    // not yet collected still exists, so the failure of this call shows that it was collected too.
    EXPECT_NE(::kill(pid_t(pid), 0), 0);
}

TEST_F(CLIConsoleTest, ClosingTheConsoleStopsItsRunningTools) {
    FakeClock clock;
    installTool(staging, QStringLiteral("ridovuvi-cli"));
    QList<ConsoleService> services = build();
    ASSERT_EQ(services.size(), 1);
    // The service holds its runs under a more general type, so the cast is needed to ask for the
    // process ids.
    auto group = std::dynamic_pointer_cast<CliRunGroup>(services[0].runs);
    ASSERT_TRUE(group);
    auto task = services[0].exec(QStringLiteral("sleep"), {});
    ASSERT_TRUE(pollUntil([&] { return group->runningPids().size() == 1; }));
    const qint64 pid = group->runningPids().first();
    ASSERT_TRUE(pollUntil([&] { return ignoresSigterm(pid); }));
    const std::weak_ptr<CliRunGroup> weak = group;
    // The test gives up its own reference and keeps a weak one. Otherwise the group would outlive
    // the services and nothing would be stopped.
    group.reset();

    // Dropping the services drops the last owner of the group. That the weak reference expires
    // shows that the command still running does not keep the group alive.
    services.clear();
    EXPECT_TRUE(weak.expired());
    clock.advance(CliProcess::kKillGraceMs);
    EXPECT_TRUE(pollUntil([&] { return ::kill(pid_t(pid), 0) != 0; }));
    // The answer never came: the run ends with an exit by a signal.
    EXPECT_EQ(awaitTask(std::move(task)), QStringLiteral("exit code 137"));
}

TEST_F(CLIConsoleTest, AHangingHelpLeavesTheToolWithItsNameAlone) {
    FakeClock clock;
    installTool(staging, QStringLiteral("ridovuvi-cli"));
    // The tool inherits this variable from the test process. It must be set before the build
    // starts the tool, and is removed after it so that later tests get a normal help.
    qputenv("CLI_TOOL_HELP", "hang");
    auto task = CLIConsole::buildServices();
    clock.advance(CLIConsole::kHelpLimitMs);
    const QList<ConsoleService> services = awaitTask(std::move(task));
    qunsetenv("CLI_TOOL_HELP");
    ASSERT_EQ(services.size(), 1);
    EXPECT_EQ(services[0].commands, QStringList{QStringLiteral("ridovuvi-cli")});
    // The hanging help ignores SIGTERM; SIGKILL ends it after the grace.
    auto group = std::dynamic_pointer_cast<CliRunGroup>(services[0].runs);
    // The services are still held here, so it is the time limit of the help that ends the process
    // and not the closing of the console.
    clock.advance(CliProcess::kKillGraceMs);
    EXPECT_TRUE(pollUntil([&] { return group->runningPids().isEmpty(); }));
}

TEST_F(CLIConsoleTest, TheEnforcerTargetPostsItsMethodsAndRefusesOthers) {
    startDaemon();
    const ConsoleService enforcer = CLIConsole::buildEnforcerService(std::make_shared<EnforcerLive>(daemon->port()));
    // The target's name without a method asks for nothing, and is answered with the usage text.
    EXPECT_EQ(awaitTask(enforcer.exec(QStringLiteral("enforcer-cli"), {})), CLIConsole::enforcerUsage());

    const QString method = QStringLiteral("zelq.mainchain.v1.ValidatorService/GetChainTip");
    // The method is given once as the command itself and once as the argument of the target's
    // name. Both ways must reach the daemon, hence the two calls counted below.
    EXPECT_FALSE(awaitTask(enforcer.exec(method, {})).isEmpty());
    EXPECT_FALSE(awaitTask(enforcer.exec(QStringLiteral("enforcer-cli"), {method})).isEmpty());
    const auto calls = daemon->calls(QStringLiteral("GetChainTip"));
    ASSERT_EQ(calls.size(), 2u);

    // The count is taken before the refused command. As it stays the same, the refusal happens in
    // the console itself, before anything is sent.
    const size_t before = daemon->calls().size();
    EXPECT_NE(failureOf(enforcer.exec(QStringLiteral("../orchestrator.v1.OrchestratorService/Shutdown"), {})),
              QStringLiteral("(no failure)"));
    EXPECT_EQ(daemon->calls().size(), before);
}

TEST(JsonEncoderTest, WritesTheAnswersOrderAndExactIntegers) {
    using Json = JsonEncoder::Json;
    Json list = Json::array();
    list.push_back(1);
    list.push_back("a\"b");
    Json map = Json::object();
    map["k"] = list;
    // An object and an array are indented by two blanks a level, and a quote inside a string is
    // escaped.
    EXPECT_EQ(JsonEncoder::convert(map), QStringLiteral("{\n  \"k\": [\n    1,\n    \"a\\\"b\"\n  ]\n}"));

    // "zeta" before "alpha" shows that the keys keep their order. 18446744073709551615 is 2^64 -
    // 1, which a double could not hold exactly, and 1000.0 keeps its fraction. The line break in
    // the string stays escaped, while U+0001 is written as the character itself.
    const QString formatted = CLIConsole::formatJson(
        QStringLiteral("{\"zeta\":1,\"alpha\":{},\"big\":18446744073709551615,\"f\":1000.0,\"t\":\"x\\ny\\u0001\"}"));
    EXPECT_EQ(formatted, QStringLiteral("{\n  \"zeta\": 1,\n  \"alpha\": {},\n  \"big\": 18446744073709551615,\n"
                                        "  \"f\": 1000.0,\n  \"t\": \"x\\ny\u0001\"\n}"));
    // Text that is not JSON comes back as it is, so a plain answer can go through the same call. A
    // missing value gives an empty text, unlike a JSON null, which is written out.
    EXPECT_EQ(CLIConsole::formatJson(QStringLiteral("not json {")), QStringLiteral("not json {"));
    EXPECT_EQ(CLIConsole::formatJson(std::optional<Json>()), QString());
    EXPECT_EQ(JsonEncoder::convert(Json::array()), QStringLiteral("[]"));
    EXPECT_EQ(JsonEncoder::convert(Json(nullptr)), QStringLiteral("null"));
}

} // namespace
