/*
 * Turns a daemon's state into the texts, colours and sizes of its card, keeping nothing between
 * calls. The status line, the icon colour and its spoken meaning each start from
 * resolveRemoteDaemonStatus, so they agree on what counts as an error. Block heights build on the
 * height of one status line, and syncRowCount counts what rowsFor returns, the same rows
 * BlockStatus draws.
 */
#include "ui/frame/daemon/DaemonCardRules.h"

#include "core/providers/chain/SyncInfo.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/utils/SecretRedaction.h"
#include "ui/theme/VeskColor.h"
#include "ui/theme/VeskTheme.h"

#include <QFontMetricsF>
#include <QLocale>
#include <cmath>

namespace DaemonCardRules {
namespace {
const QColor kGreen = veskHealthyGreen();
} // namespace

VeskTextStyle daemonStatusStyle() {
    VeskTextStyle s;
    s.size = 12;
    s.medium = false;
    s.family = VeskTextStyle::Family::look;
    s.role = &VeskColor::textSecondary;
    return s;
}

// Rounded up to whole pixels: a line spacing of 14.2 gives 15, so three folded lines get 45 and
// still hold their 42.6.
int daemonStatusRowHeight(const QWidget *view) {
    const VeskTheme &holder = VeskTheme::holderFor(view);
    const QFont font = daemonStatusStyle().font(holder.data(), holder.kitTextScale());
    return int(std::ceil(QFontMetricsF(font).lineSpacing()));
}

int progressRowHeight(const QWidget *view) { return qMax(16, daemonStatusRowHeight(view)); }

// Adds 12 for each gap between rows: two rows of 16 take 16 * 2 + 12 = 44. rows must be at least
// 1, as 0 would give -12.
int progressBlockHeight(const QWidget *view, int rows) { return progressRowHeight(view) * rows + 12 * (rows - 1); }

QList<SyncRow> rowsFor(const SyncInfo &info) {
    QList<SyncRow> rows{{QStringLiteral("Blocks"), info.blocks, info.headers}};
    if (info.verifiedBlocks > 0 && info.verifiedGoal > 0)
        rows.append({QStringLiteral("Verified"), double(info.verifiedBlocks), double(info.verifiedGoal)});
    return rows;
}

int syncRowCount(const std::optional<SyncInfo> &info) { return info ? int(rowsFor(*info).size()) : 1; }

// Fixed notation without decimals; the default format would turn 1000000 into 1e+06.
QString formatProgress(double x) { return QString::number(x, 'f', 0); }

std::pair<std::optional<QString>, std::optional<QString>> resolveRemoteDaemonStatus(
    const std::optional<QString> &connectionError, const std::optional<QString> &infoMessage, bool isRemote) {
    if (!isRemote) return {connectionError, infoMessage};
    // With both present, the error takes the information slot and the note is dropped.
    return {std::nullopt, connectionError ? connectionError : infoMessage};
}

QString statusText(const DaemonSnapshot &d, const std::optional<QString> &infoMessage, bool isRemote,
                   const std::optional<QString> &lastStartupLog) {
    const auto [error, info] = resolveRemoteDaemonStatus(d.connectionError, infoMessage, isRemote);
    // A start-up error alone does not fill the line once the daemon is connected.
    if (!error && !info && d.connected) return QString();
    QString text;
    if (error) text = *error;
    else if (d.startupError) text = *d.startupError;
    else if (info) text = *info;
    else if (!d.initializingBinary) text = QStringLiteral("Not connected");
    else text = lastStartupLog.value_or(QStringLiteral("Initializing..."));
    // Daemon texts may carry a password or a seed; none reaches the screen.
    return redactSecrets(prettifyLogMessage(text));
}

QColor iconColor(const DaemonSnapshot &d, const std::optional<QString> &infoMessage, bool isRemote, bool downloading,
                 const VeskThemeData &look) {
    const auto [error, info] = resolveRemoteDaemonStatus(d.connectionError, infoMessage, isRemote);
    const VeskColor &c = look.colors();
    // Not reached for a remote daemon, whose connection error has become information: unconnected,
    // with nothing starting or downloading, it gets c.info.
    if (error) return c.error;
    if (d.connected) {
        if (downloading) return c.orangeBackground;
        return info ? c.info : kGreen;
    }
    if (d.startupError || d.initializingBinary || downloading) return c.orangeBackground;
    if (info) return c.info;
    return c.orangeBackground;
}
// Has to test in the same order as iconColor, or the words would contradict the colour.
QString iconMeaning(const DaemonSnapshot &d, const std::optional<QString> &infoMessage, bool isRemote,
                    bool downloading) {
    const auto [error, info] = resolveRemoteDaemonStatus(d.connectionError, infoMessage, isRemote);
    if (error) return QStringLiteral("Failing");
    if (d.connected) {
        if (downloading) return QStringLiteral("Updating");
        return info ? QStringLiteral("Connected, see the note") : QStringLiteral("Connected");
    }
    if (d.startupError || d.initializingBinary || downloading) return QStringLiteral("Starting");
    if (info) return QStringLiteral("Note");
    return QStringLiteral("Not connected");
}
} // namespace DaemonCardRules
