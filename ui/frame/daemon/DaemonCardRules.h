#pragma once

#include "core/config/BinaryTables.h"
#include "ui/widgets/core/VeskTextStyle.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

class QWidget;
class VeskThemeData;
struct SyncInfo;

// What a daemon card shows of one daemon, whichever object reports it (a
// per-daemon RPCConnection or the orchestrator's CraveldState).
struct DaemonSnapshot {
    BinaryType binaryType = orchestrator::v1::BINARY_TYPE_UNSPECIFIED;
    QString name;
    bool connected = false;
    bool initializingBinary = false;
    bool stoppingBinary = false;
    std::optional<QString> connectionError;
    std::optional<QString> startupError;
};

// One row of a sync block: a label and a value against its total.
struct SyncRow {
    QString label;
    double current = 0;
    double total = 0;
    bool operator==(const SyncRow &) const = default;
};

// The sizes and texts of the daemon cards, pure functions of the look, the
// text scale and the daemon's state, kept apart so they can be checked alone.
namespace DaemonCardRules {
// 12 pt, regular, secondary text, in the look's forced family (else its own).
VeskTextStyle daemonStatusStyle();
// The height of one line of the status style, the text scale capped at 2.0.
int daemonStatusRowHeight(const QWidget *view);
int progressRowHeight(const QWidget *view);
int progressBlockHeight(const QWidget *view, int rows);
int syncRowCount(const std::optional<SyncInfo> &info);
// "Blocks" always; "Verified" while both the verified height and the goal are above 0.
QList<SyncRow> rowsFor(const SyncInfo &info);
QString formatProgress(double x);

// (connection error, information): a remote daemon's error is information.
std::pair<std::optional<QString>, std::optional<QString>> resolveRemoteDaemonStatus(
    const std::optional<QString> &connectionError, const std::optional<QString> &infoMessage, bool isRemote);

// The status line of a card (secrets hidden); empty for a connected daemon
// with nothing to say. lastStartupLog: the newest start-up line of its binary.
QString statusText(const DaemonSnapshot &d, const std::optional<QString> &infoMessage, bool isRemote,
                   const std::optional<QString> &lastStartupLog);

// The colour of the connection picture.
QColor iconColor(const DaemonSnapshot &d, const std::optional<QString> &infoMessage, bool isRemote, bool downloading,
                 const VeskThemeData &look);
// What the icon's colour says, in words, for a screen reader: "Failing",
// "Updating", "Connected", "Starting", "Note" or "Not connected".
QString iconMeaning(const DaemonSnapshot &d, const std::optional<QString> &infoMessage, bool isRemote,
                    bool downloading);
} // namespace DaemonCardRules
