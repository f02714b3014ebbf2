#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/providers/windows/WindowChannel.h"
#include "core/providers/windows/WindowRequest.h"

#include <QList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class Logger;
class WindowFacility;

// The main window's manager of its sub-windows (the log viewer and the debug
// window). It writes the JSON window argument a sub-window starts from, opens
// windows through the multi-window facility, keeps the list of open ones, and
// answers what other windows call on the window channel.
//
// This program keeps no spare or hidden windows of its own, so `spare` and
// `hidden` stay empty unless a window reports one on the channel.
class WindowProvider : public ChangeNotifier {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    struct HiddenWindow {
        QString windowId;
        QString windowType;
    };

    // Creates the provider and installs its handler on the window channel
    // (registering the channel in the locator when it is not).
    static QCoro::Task<std::shared_ptr<WindowProvider>> newInstance(QString logFile, QString applicationDir);

    WindowProvider(QString logFile, QString applicationDir, QObject *parent = nullptr);

    const QString &logFile() const { return logFile_; }
    const QString &applicationDir() const { return applicationDir_; }
    const QList<WindowInfo> &windows() const { return windows_; }
    const std::optional<QString> &spare() const { return spare_; }
    const QList<HiddenWindow> &hidden() const { return hidden_; }

    // Opens the sub-window: a hidden one of its type, else the spare one,
    // else a new one. Never throws: a failure is logged and answers none.
    QCoro::Task<std::optional<WindowInfo>> open(VeskWindow window);
    // Spare windows become known only through "spare_ready".
    QCoro::Task<void> startSpare();

    // Answers one call of the window channel; arguments of another shape
    // than the method takes throw, and change nothing.
    std::optional<Json> handleCall(const QString &method, const Json &arguments);

    // The window argument text: type, title, folder, log file, then the four
    // limited geometry values as JSON numbers with a fraction (100.0).
    static QString windowArgument(const VeskWindow &window, const QString &applicationDir, const QString &logFile,
                                  const QRectF &geometry);

private:
    QCoro::Task<std::optional<WindowInfo>> openWith(std::shared_ptr<WindowFacility> facility, VeskWindow window);
    std::optional<QString> takeHidden(const QString &windowType);
    void removeWindow(const QString &id);

    std::shared_ptr<Logger> log_;
    QString logFile_;
    QString applicationDir_;
    QList<WindowInfo> windows_;
    std::optional<QString> spare_;
    QList<HiddenWindow> hidden_;
};
