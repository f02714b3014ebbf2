#pragma once

#include "core/providers/chain/SyncInfo.h"
#include "ui/frame/daemon/DaemonCardRules.h"
#include "ui/frame/daemon/DaemonConnectionCardViewModel.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class DaemonStatusBlock;
class StartStopButton;
class VeskIconBoxButton;
class VeskSvgView;
class VeskTextView;

// The status card of one managed daemon in the Daemon Status dialog: its name
// and a connection picture in the colour of its state, update, view logs,
// start/stop and (for the per-daemon connections) the settings dialog; below,
// the download or sync progress and the status line. It redraws in place
// whenever its view model (its daemon, the known executables, the logs or the
// downloads) changes.
class DaemonConnectionCard : public QWidget {
    Q_OBJECT
public:
    using Connection = DaemonConnectionCardViewModel::Connection;
    using ViewLogs = std::function<void(const QString &binary, const QString &logPath, BinaryType type)>;

    struct Options {
        std::optional<SyncInfo> syncInfo;
        std::optional<QString> infoMessage;
        bool isRemote = false;
        VeskButton::Action onStart;
        VeskButton::Action onStop;
        ViewLogs onViewLogs;
        std::function<void()> onOpenConfigurator;
    };

    DaemonConnectionCard(Connection connection, Options options, QWidget *parent = nullptr);

    // Opens the daemon's settings dialog, as the settings button does (a
    // per-daemon connection only).
    void openSettings();
    // The dialog's view model changed what the card is given.
    void setSyncInfo(std::optional<SyncInfo> info);
    void setInfoMessage(std::optional<QString> message);

    static DaemonSnapshot snapshotOf(const Connection &connection) {
        return DaemonConnectionCardViewModel::snapshotOf(connection);
    }
    DaemonConnectionCardViewModel &model() const { return *model_; }

    VeskTextView *title() const { return title_; }
    VeskSvgView *icon() const { return icon_; }
    QColor iconColor() const { return iconColor_; }
    VeskButton *updateButton() const { return update_; }
    VeskButton *viewLogsButton() const { return logs_; }
    StartStopButton *startStop() const { return startStop_; }
    VeskIconBoxButton *settingsButton() const { return settings_; }
    QWidget *progressArea() const { return progress_; }
    DaemonStatusBlock *statusBlock() const { return status_; }
    // Why the daemon refused the last start, stop or update, shown as the
    // status line; none clears it.
    void noteActionError(const std::optional<QString> &error);

private:
    void refresh();
    void showProgress();

    DaemonConnectionCardViewModel *model_;
    Options options_;
    VeskTextView *title_;
    VeskSvgView *icon_;
    QColor iconColor_;
    VeskButton *update_;
    QWidget *logsHolder_;
    VeskButton *logs_;
    StartStopButton *startStop_ = nullptr;
    VeskIconBoxButton *settings_ = nullptr;
    QWidget *progress_;
    QWidget *progressContent_ = nullptr;
    QString progressKey_;
    DaemonStatusBlock *status_;
    std::optional<QString> actionError_;
    bool wasConnected_ = false;
    VeskConnectionGuard guard_; // last member: destroyed first
};
