#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/rpcs/transport/HttpsGet.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class ClientSettings;
class Logger;
class Timer;

// Tells whether a newer release of this application exists and installs it on
// request. The release host's manifest ("/versions.json") is read at start and
// every 600 s; the install script comes from the source repository over
// verified HTTPS, is checked against the manifest's checksum when it lists
// one, and runs from a private temporary folder as `bash <file>`. After a
// successful install the orchestrator is told that we leave and the updated
// application is started in our place.
class UpdateProvider : public ChangeNotifier {
    Q_OBJECT
public:
    using ShutdownStep = std::function<QCoro::Task<void>()>;

    static constexpr const char *kAppName = "ridovuvi";
    static constexpr const char *kCurrentVersion = "1.0.399";
    static constexpr int kCheckIntervalMs = 600'000;
    static constexpr int kRestartGraceMs = 500;

    struct Options {
        // https address of the release host (ReleaseHostSetting).
        QString releaseHost;
        // https raw-file base of the source repository.
        QString sourceRawBase = defaultSourceRawBase();
        QString currentVersion = QString::fromLatin1(kCurrentVersion);
        // Trust and limits of both downloads.
        HttpsGet::Options http;
        // Ends the process after a successful restart (tests replace it).
        std::function<void(int)> exit;
        // Starts a launcher detached, without arguments; false when it failed
        // (the error goes to *error).
        std::function<bool(const QString &program, QString *error)> startDetached;
    };

    static QString defaultSourceRawBase();
    // The options of this installation: the release host from the settings.
    static QCoro::Task<Options> optionsFromSettings(std::shared_ptr<ClientSettings> settings);

    // Starts one check on the event loop's next turn and the periodic check,
    // except in test mode.
    UpdateProvider(std::shared_ptr<Logger> log, ShutdownStep shutdown, Options options, QObject *parent = nullptr);
    ~UpdateProvider() override;

    const QString &currentVersion() const { return options_.currentVersion; }
    bool updateAvailable() const { return updateAvailable_; }
    const std::optional<QString> &latestVersion() const { return latestVersion_; }
    const std::optional<QString> &lastError() const { return lastError_; }
    bool isChecking() const { return isChecking_; }
    bool isUpdating() const { return isUpdating_; }

    QUrl manifestUrl() const;
    QUrl installScriptUrl() const;

    // One check; returns at once while another runs. Never fails.
    QCoro::Task<void> checkNow();
    void dismissUpdate();
    // Installs the release; on success the process ends. Fails (and stores
    // the error text) when the download, the checksum, the script or every
    // restart fails, and at once while another installation runs.
    QCoro::Task<void> performUpdate();
    void dispose() override;

    // True when `latest` is newer than `current` in its first three
    // dot-separated numbers (a part that is not a number counts as 0).
    static bool compareVersions(const QString &current, const QString &latest);
    // Where the restart looks, in order.
    static QStringList launcherCandidates();

private:
    static QCoro::Task<void> check(QPointer<UpdateProvider> self);
    static QCoro::Task<void> install(QPointer<UpdateProvider> self);
    QCoro::Task<void> restartApplication();

    std::shared_ptr<Logger> log_;
    ShutdownStep shutdown_;
    Options options_;
    Timer *timer_ = nullptr;
    bool updateAvailable_ = false;
    std::optional<QString> latestVersion_;
    // SHA-256 of the install script as the last manifest listed it.
    std::optional<QString> scriptSha256_;
    std::optional<QString> lastError_;
    bool isChecking_ = false;
    bool isUpdating_ = false;
};
