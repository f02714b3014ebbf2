/*
 * Builds the targets of a console view and runs the commands given to them. buildServices() looks
 * for the tools named in the table, first beside the daemons the orchestrator reports and then in
 * the staging folder, asks them for their help side by side, and wraps each in a service whose
 * exec starts a child process. The enforcer has no process here; its service calls the RPC client.
 * The child processes of one view share a CliRunGroup that the finished services own, so its life
 * follows theirs.
 */
#include "core/console/CLIConsole.h"

#include "core/config/Binary.h"
#include "core/config/KnownBinaries.h"
#include "core/config/KnownChains.h"
#include "core/console/CliProcess.h"
#include "core/interfaces/BitcoinConfSource.h"
#include "core/interfaces/EnforcerRPC.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/paths/BinaryPaths.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/utils/Async.h"
#include "core/utils/Errors.h"
#include "core/utils/JsonEncoder.h"
#include "core/utils/JsonText.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <filesystem>
#include <system_error>
#include <vector>

using namespace orchestrator::v1;
namespace fs = std::filesystem;

namespace {

// Daemon name -> the folder that holds its executable.
using DaemonDirs = QMap<QString, QString>;

fs::path pathOf(const QString &path) { return fs::path(path.toStdString()); }

QString describe(const std::error_code &ec) { return QString::fromStdString(ec.message()); }

// Whether path names a regular file (after links). Only "not there" is a
// plain no; any other refusal of the file system is an error.
bool isCandidate(const QString &path) {
    std::error_code ec;
    const fs::file_status status = fs::status(pathOf(path), ec);
    if (ec) {
        // The second code means that a parent in the path is a file, so the tool cannot be there
        // either. A refused permission throws and ends the whole discovery.
        if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return false;
        throw FileSystemError(("cannot read " + path + ": " + describe(ec)).toStdString(), path);
    }
    return fs::is_regular_file(status);
}

// The staging folder's own entry exists (a broken or looping link counts).
bool stagingExists(const QString &staging) {
    std::error_code ec;
    // Looks at the entry itself. Following the link would report a broken one as missing, and
    // discovery would return nothing without an error.
    const fs::file_status status = fs::symlink_status(pathOf(staging), ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return false;
        throw FileSystemError(("cannot read " + staging + ": " + describe(ec)).toStdString(), staging);
    }
    return status.type() != fs::file_type::not_found;
}

// The direct sub-folders of folder (not recursively).
QStringList subFolders(const QString &folder) {
    QStringList out;
    std::error_code ec;
    auto fail = [&] { throw FileSystemError(("cannot list " + folder + ": " + describe(ec)).toStdString(), folder); };
    fs::directory_iterator it(pathOf(folder), ec);
    if (ec) fail();
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) fail();
        std::error_code typeEc;
        // Follows links, so a link to a folder counts. An entry whose type cannot be read is left
        // out and does not fail the listing.
        if (it->is_directory(typeEc)) out.append(QString::fromStdString(it->path().string()));
    }
    // A failing increment turns the iterator into the end iterator, so the loop stops as if the
    // folder were finished; only this check tells a broken listing from a complete one.
    if (ec) fail();
    out.sort();
    return out;
}

// Looks in the folder of the tool's own daemon: with bitcoind reported as /x/bin/bitcoind,
// bitcoin-cli is tried as /x/bin/bitcoin-cli. An empty result sends discoverCLIs() on to the
// staging folder.
QString besideDaemon(const QString &cli, const DaemonDirs &dirs) {
    const QString daemon = CLIConsole::daemonNameOf(cli);
    if (daemon.isEmpty() || !dirs.contains(daemon)) return {};
    const QString path = dirs.value(daemon) + QLatin1Char('/') + cli;
    return isCandidate(path) ? path : QString();
}

// The staging folder itself wins over its sub-folders, which are searched one level deep only.
QString findExecutable(const QString &staging, const QString &cli) {
    const QString top = staging + QLatin1Char('/') + cli;
    if (isCandidate(top)) return top;
    QStringList found;
    for (const QString &folder : subFolders(staging)) {
        const QString path = folder + QLatin1Char('/') + cli;
        if (isCandidate(path)) found.append(path);
    }
    // A tool in several sub-folders is ambiguous: none is taken.
    return found.size() == 1 ? found.first() : QString();
}

// Sets the owner's execute bit when it is missing; no tool is run for it.
void ensureExecutable(const QString &path) {
    QFile file(path);
    const QFileDevice::Permissions permissions = file.permissions();
    if (permissions & QFileDevice::ExeOwner) return;
    // The call replaces the whole set of permissions, so the old bits go along with the new one:
    // 0644 becomes 0744.
    if (!file.setPermissions(permissions | QFileDevice::ExeOwner))
        throw FileSystemError(("cannot make " + path + " executable: " + file.errorString()).toStdString(), path);
}

// A call's answer within ms, or none when it takes longer.
template <class T>
QCoro::Task<void> keepAnswer(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out) {
    out->emplace(co_await std::move(task));
}

template <class T>
QCoro::Task<std::optional<T>> within(QCoro::Task<T> task, int ms) {
    // The slot is shared with keepAnswer(), so an answer arriving after the limit still has a
    // place to be written to.
    auto out = std::make_shared<std::optional<T>>();
    if (!co_await waitAtMost(keepAnswer<T>(std::move(task), out), ms)) co_return std::nullopt;
    co_return std::optional<T>(*out);
}

QCoro::Task<DaemonDirs> daemonDirs() {
    DaemonDirs dirs;
    const auto orchestrator = locator().maybeGet<OrchestratorRPC>();
    if (!orchestrator) co_return dirs;
    try {
        const auto answer = co_await within(orchestrator->listBinaries(true), CLIConsole::kListBinariesLimitMs);
        // Thrown into the catch below so that a timeout ends like a failed call: one warning, no
        // folders at all, and discovery goes on with the staging folder alone.
        if (!answer) throw std::runtime_error("no answer within 10 s");
        for (const BinaryStatusMsg &binary : answer->binaries()) {
            const QString path = QString::fromStdString(binary.binary_path());
            if (path.isEmpty()) continue;
            dirs.insert(QString::fromStdString(binary.name()), QFileInfo(path).absolutePath());
        }
    } catch (...) {
        Logger::fromLocator()->w(QStringLiteral("discoverCLIs: the orchestrator did not report binary paths: ") +
                                 LogError(std::current_exception()).text);
        co_return DaemonDirs();
    }
    co_return dirs;
}

// The name is there even when the help gave nothing, so such a tool is still offered.
QStringList commandList(const QString &name, const QStringList &learned) {
    QStringList out;
    out.append(name);
    out.append(learned);
    return out;
}

// One enforcer method: the command word names it (or, after "enforcer-cli",
// the first argument); the remaining arguments are the JSON body.
QCoro::Task<QString> callEnforcer(std::shared_ptr<EnforcerRPC> enforcer, QString command, QStringList args) {
    QString method = command;
    if (command == QLatin1String("enforcer-cli")) {
        if (args.isEmpty()) co_return CLIConsole::enforcerUsage();
        method = args.takeFirst();
    }
    // Arguments are joined by single spaces into one body: {"a": and 1} become {"a": 1}. Without
    // arguments the method gets an empty object.
    const QString body = args.isEmpty() ? QStringLiteral("{}") : args.join(QLatin1Char(' '));
    const std::optional<QString> answer =
        co_await within(enforcer->callRAW(method, body), CLIConsole::kEnforcerLimitMs);
    if (!answer) throw std::runtime_error(CLIConsole::enforcerTimeoutText().toStdString());
    co_return CLIConsole::formatJson(*answer);
}

} // namespace

QString CLIConsole::truncationMarker() { return QStringLiteral("\n[truncated: output exceeded 200KB]"); }

// A type without a row, or whose row has no tool, gives an empty list.
QStringList CLIConsole::clisFor(std::optional<BinaryType> type) {
    QStringList out;
    for (const KnownChain &row : knownChains())
        if (row.cliName && (!type || row.type == *type)) out.append(QString::fromLatin1(row.cliName));
    return out;
}

QString CLIConsole::daemonNameOf(const QString &cli) {
    for (const KnownChain &row : knownChains())
        if (row.cliName && cli == QLatin1String(row.cliName)) return QString::fromLatin1(row.daemonName);
    return {};
}

std::optional<BinaryType> CLIConsole::currentSidechain() {
    if (!isSidechainApp()) return std::nullopt;
    const auto rpc = locator().maybeGet<SidechainRPC>();
    if (!rpc) return std::nullopt;
    return rpc->binaryType();
}

QCoro::Task<CLIConsole::Found> CLIConsole::discoverCLIs(std::optional<BinaryType> sidechain) {
    const QString staging = binDir(locator().get<BinaryProvider>()->appDir());
    // Without the staging folder nothing is offered, whatever the daemon reports.
    if (!stagingExists(staging)) co_return Found();
    const DaemonDirs dirs = co_await daemonDirs();
    Found found;
    for (const QString &cli : clisFor(sidechain)) {
        QString path = besideDaemon(cli, dirs);
        if (path.isEmpty()) path = findExecutable(staging, cli);
        if (path.isEmpty()) continue;
        ensureExecutable(path);
        found.append({cli, path});
    }
    co_return found;
}

QCoro::Task<QList<ConsoleService>> CLIConsole::buildServices() {
    const std::optional<BinaryType> sidechain = currentSidechain();
    const Found found = co_await discoverCLIs(sidechain);
    const auto group = std::make_shared<CliRunGroup>();
    // Every help runs at once; the answers are taken in discovery order.
    std::vector<QCoro::Task<QStringList>> helps;
    for (const auto &[cli, path] : found) helps.push_back(loadCommands(cli, path, group));

    QList<ConsoleService> out;
    // The exec functions hold the group weakly, so a copy that outlives the services does not keep
    // the group alive; calling it then fails.
    const std::weak_ptr<CliRunGroup> weakGroup = group;
    for (size_t i = 0; i < helps.size(); ++i) {
        const QString cli = found[qsizetype(i)].first;
        const QString path = found[qsizetype(i)].second;
        // The helps are already running, so this waits only for what is left of each: three
        // hanging tools cost about 10 s together, not 30.
        const QStringList learned = co_await std::move(helps[i]);
        ConsoleService service;
        service.name = cli;
        service.commands = commandList(cli, learned);
        service.runs = group;
        // A plain function that returns the task of execProcess(), which takes its arguments by
        // value. As a coroutine it would read its captures from the function object, which may be
        // gone when it resumes.
        service.exec = [cli, path, weakGroup](QString command, QStringList args) -> QCoro::Task<QString> {
            QStringList list;
            // The tool's name may be typed or left out: "getblock 5" and "bitcoin-cli getblock 5"
            // both give the list getblock, 5.
            if (command != cli) list.append(command);
            list.append(args);
            const auto live = weakGroup.lock();
            if (!live) throw StateError("the console is closed");
            return execProcess(path, wrapArgs(cli, list), kCommandLimitMs, live);
        };
        out.append(std::move(service));
    }
    if (!sidechain) {
        // The enforcer needs a registered client and no file, so it is offered even when discovery
        // found nothing.
        if (const auto enforcer = locator().maybeGet<EnforcerRPC>()) out.append(buildEnforcerService(enforcer));
    }
    co_return out;
}

// The added options must precede the command word. With /a/b.conf and port 8332, getblockcount
// becomes -conf=/a/b.conf -datadir=<folder> -rpcport=8332 getblockcount. Without a configuration
// source only -datadir is added. loadCommands() passes through here too.
QStringList CLIConsole::wrapArgs(const QString &cli, const QStringList &args) {
    if (cli != QLatin1String("bitcoin-cli")) return args;
    QStringList out;
    const auto conf = locator().maybeGet<BitcoinConfSource>();
    if (conf) {
        const std::optional<QString> path = conf->confPath();
        if (path && !path->isEmpty()) out.append(QStringLiteral("-conf=") + *path);
    }
    out.append(QStringLiteral("-datadir=") + datadir(*defaultBinaryFor(BINARY_TYPE_BITCOIND)));
    if (conf) out.append(QStringLiteral("-rpcport=") + QString::number(conf->rpcPort()));
    out.append(args);
    return out;
}

// Takes the first word of each line that may name a command. Unindented lines count anywhere, as
// bitcoin-cli prints its commands under "== ... ==" headings; indented ones count only below
// "Commands:". So "  balance  Show it" gives balance there but nothing below "Options:", and
// "Usage: x" gives nothing because "Usage:" is no command word.
QStringList CLIConsole::parseHelp(const QString &help) {
    static const QRegularExpression header(QStringLiteral("^[A-Za-z][A-Za-z ]*:$"));
    static const QRegularExpression command(QStringLiteral("^[a-z][a-z0-9_-]*$"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QSet<QString> words;
    bool inCommands = false;
    for (QString line : help.split(QLatin1Char('\n'))) {
        while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1String("=="))) continue;
        const QString trimmed = line.trimmed();
        if (header.match(trimmed).hasMatch()) {
            inCommands = trimmed.toLower() == QLatin1String("commands:");
            continue;
        }
        // front() needs a non-empty line, which the trimming and the check above guarantee.
        const bool indented = line.front().isSpace();
        if (indented && !inCommands) continue;
        const QString first = trimmed.split(blanks, Qt::SkipEmptyParts).value(0);
        if (command.match(first).hasMatch()) words.insert(first);
    }
    QStringList out(words.begin(), words.end());
    std::sort(out.begin(), out.end());
    return out;
}

QString CLIConsole::buildOutput(const QString &out, const QString &err, int exitCode) {
    QString text = out;
    if (!err.isEmpty()) {
        if (!text.isEmpty()) text.append(QLatin1Char('\n'));
        text.append(err);
    }
    // The code shows only when both streams are empty: "a" and "b" with exit code 1 give "a", a
    // line break and "b".
    if (exitCode != 0 && text.isEmpty()) text = QStringLiteral("exit code ") + QString::number(exitCode);
    // Counts UTF-16 units: exactly 204,800 stay whole, and a cut text ends up longer than the
    // limit by the marker.
    if (text.size() > kMaxOutputChars) {
        text.truncate(kMaxOutputChars);
        text.append(truncationMarker());
    }
    return text;
}

QString CLIConsole::formatJson(const std::optional<Json> &value) {
    if (!value) return {};
    return JsonEncoder::convert(*value);
}

QString CLIConsole::formatJson(const QString &text) {
    const std::optional<Json> value = JsonText::tryParse(text.toStdString(), kMaxJsonBytes);
    return value ? JsonEncoder::convert(*value) : text;
}

QCoro::Task<QString> CLIConsole::execProcess(QString path, QStringList args, int limitMs,
                                             std::shared_ptr<CliRunGroup> group) {
    // Only the start needs the group: a run being awaited must not keep its
    // view's group alive, or closing the view would not stop it.
    const std::shared_ptr<CliRun> run = CliProcess::start(path, args, limitMs, group.get());
    group.reset();
    co_await run->done.wait();
    if (run->startError) throw StateError(("cannot run " + path + ": " + *run->startError).toStdString());
    if (run->timedOut) throw std::runtime_error(commandTimeoutText().toStdString());
    // A nonzero exit code does not throw; the tool's own error text is the answer.
    co_return buildOutput(run->stdoutText, run->stderrText, run->exitCode);
}

QCoro::Task<QStringList> CLIConsole::loadCommands(QString cli, QString path, std::shared_ptr<CliRunGroup> group) {
    QStringList args;
    args.append(QStringLiteral("help"));
    const std::shared_ptr<CliRun> run = CliProcess::start(path, wrapArgs(cli, args), kHelpLimitMs, group.get());
    group.reset();
    co_await run->done.wait();
    // No commands is not an error to buildServices(). The exit code is ignored, so help printed by
    // a tool that then reports failure is still read.
    if (run->startError || run->timedOut) co_return QStringList();
    // The line break keeps the last line of one stream from merging with the first of the other.
    co_return parseHelp(run->stdoutText + QLatin1Char('\n') + run->stderrText);
}

ConsoleService CLIConsole::buildEnforcerService(std::shared_ptr<EnforcerRPC> enforcer) {
    ConsoleService service;
    service.name = QStringLiteral("enforcer-cli");
    service.commands = commandList(service.name, enforcer->getMethods());
    // The function shares ownership of the client, which therefore lives at least as long as the
    // service. No run group is set, since no child process is started.
    service.exec = [enforcer](QString command, QStringList args) { return callEnforcer(enforcer, command, args); };
    return service;
}
