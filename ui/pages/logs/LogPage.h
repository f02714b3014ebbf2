#pragma once

#include "core/config/BinaryTables.h"

#include <QWidget>
#include <functional>
#include <optional>

class FileLogsTab;
class InlineTabBar;
class ProcessLogsTab;

// The log viewer: "File Logs" tails one log file, "Process Output" shows the
// lines the daemons printed. Only the selected tab exists: switching closes
// the other (its timer stops) and coming back loads it again. Pushed onto a
// page stack it has an app bar with a back control (onBack); in a sub-window
// it has none.
class LogPage : public QWidget {
    Q_OBJECT
public:
    LogPage(QString logPath, QString title, std::optional<BinaryType> binaryType, std::function<void()> onBack = {},
            QWidget *parent = nullptr);

    InlineTabBar *tabs() const { return tabs_; }
    // The open tab of each kind, or null.
    FileLogsTab *fileTab() const;
    ProcessLogsTab *processTab() const;
    bool hasBackControl() const { return hasBack_; }
    const QString &logPath() const { return logPath_; }
    const QString &title() const { return title_; }
    std::optional<BinaryType> binaryType() const { return binaryType_; }

private:
    void selectTab(int index);

    QString logPath_;
    QString title_;
    std::optional<BinaryType> binaryType_;
    QWidget *hosts_[2];
    InlineTabBar *tabs_;
    bool hasBack_;
};
