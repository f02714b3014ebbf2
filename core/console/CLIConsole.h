#pragma once

#include "core/config/BinaryTables.h"
#include "core/console/ConsoleService.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

class CliRunGroup;
class EnforcerRPC;

// The console's back end: which targets it offers, where each daemon's
// command-line tool (CLI) is on disk, the commands a tool lists in its help,
// running a command (a child process with an argument list, never a shell)
// within its limit, and the enforcer's JSON methods. Nothing is kept between
// two console views: each builds its own targets.
class CLIConsole {
public:
    using Json = nlohmann::ordered_json;
    // CLI name -> executable path, in table order.
    using Found = QList<QPair<QString, QString>>;

    static constexpr int kHelpLimitMs = 10'000;
    static constexpr int kCommandLimitMs = 300'000;
    static constexpr int kEnforcerLimitMs = 300'000;
    // How long discovery waits for the daemon's list of executables.
    static constexpr int kListBinariesLimitMs = 10'000;
    static constexpr qsizetype kMaxOutputChars = 204'800;
    // Answers larger than this are shown as text, not read as JSON.
    static constexpr size_t kMaxJsonBytes = 4 * 1024 * 1024;

    // "\n[truncated: output exceeded 200KB]"
    static QString truncationMarker();
    static QString commandTimeoutText() { return QStringLiteral("command timed out after 5m"); }
    static QString enforcerTimeoutText() { return QStringLiteral("rpc timed out after 5m"); }
    static QString enforcerUsage() { return QStringLiteral("usage: enforcer-cli <Service/Method> [json_body]"); }

    // The targets: the CLIs found, in table order, then the enforcer when it
    // is offered (only without a current sidechain). Empty when nothing was
    // found. Fails with the file system's error when the staging folder
    // cannot be listed or a tool cannot be made executable.
    static QCoro::Task<QList<ConsoleService>> buildServices();

    // The CLIs of clisFor(sidechain) found on disk, in table order.
    static QCoro::Task<Found> discoverCLIs(std::optional<BinaryType> sidechain);
    // All ten CLI names without a sidechain; else the one of that type (or none).
    static QStringList clisFor(std::optional<BinaryType> type);
    // The daemon a CLI belongs to, as the orchestrator names it ("bitcoind").
    static QString daemonNameOf(const QString &cli);
    // The sidechain whose node client is registered while the app runs as a
    // sidechain's frontend; none otherwise.
    static std::optional<BinaryType> currentSidechain();

    // The arguments actually passed: bitcoin-cli gets the configuration file
    // the daemon reported, Bitcoin Core's data folder and the RPC port first.
    static QStringList wrapArgs(const QString &cli, const QStringList &args);
    // The command words of a tool's help text, unique and sorted.
    static QStringList parseHelp(const QString &help);
    // Standard output, then standard error after a line break; "exit code N"
    // for a failing tool that printed nothing; cut past kMaxOutputChars.
    static QString buildOutput(const QString &out, const QString &err, int exitCode);
    // An answer for the console: JSON pretty-printed, anything else unchanged.
    static QString formatJson(const std::optional<Json> &value);
    static QString formatJson(const QString &text);

    // Runs a tool within limitMs; fails with "command timed out after 5m"
    // past it (the tool is then stopped) and with the start error when it
    // cannot be started.
    static QCoro::Task<QString> execProcess(QString path, QStringList args, int limitMs,
                                            std::shared_ptr<CliRunGroup> group);
    // The commands a tool lists in "<cli> help"; none when it fails or hangs.
    static QCoro::Task<QStringList> loadCommands(QString cli, QString path, std::shared_ptr<CliRunGroup> group);
    static ConsoleService buildEnforcerService(std::shared_ptr<EnforcerRPC> enforcer);
};
