/*
 * Reads the release manifest, compares its version with the running one and, on request, downloads
 * the install script, runs it and starts the updated application in place of this one. check()
 * stores the version and the script's checksum, and install() later holds the downloaded script
 * against that checksum. Both are static coroutines that reach the provider through a QPointer and
 * copy what they need before waiting, because the provider may be destroyed meanwhile. isChecking_
 * and isUpdating_ keep two checks, or two installations, from overlapping.
 */
#include "core/providers/updates/UpdateProvider.h"

#include "core/providers/updates/ReleaseManifest.h"

#include "core/settings/ClientSettings.h"
#include "core/settings/FileStorage.h"
#include "core/settings/ReleaseHostSetting.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Environment.h"
#include "core/utils/Errors.h"
#include "core/utils/Hashing.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include <qcoro/qcoroprocess.h>

// Setting of the build (core/CMakeLists.txt).
#ifndef RIDOVUVI_SOURCE_RAW_BASE
#error "RIDOVUVI_SOURCE_RAW_BASE is set by the build"
#endif

namespace {

// Rethrows the stored exception to find its type, so error must hold one: rethrowing an empty
// pointer is undefined.
QString errorText(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Slashes at the end of base are dropped because path brings its own: "host/" and "/versions.json"
// give "host/versions.json".
QString joinUrl(QString base, const QString &path) {
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + path;
}

// The defaults describe a program that did not start, which install() treats as a failure.
struct RunResult {
    bool started = false;
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// Runs program with args (no shell) to its end.
QCoro::Task<RunResult> run(QString program, QStringList args) {
    // Deleted later: the process resumes this coroutine from its own signal.
    auto *process = new QProcess();
    // With the null device as input, a script that asks a question reads end of file instead of
    // waiting for an answer that can't come.
    process->setStandardInputFile(QProcess::nullDevice());
    RunResult result;
    result.started = co_await qCoro(process).start(program, args);
    if (result.started) {
        // -1 sets no time limit, so a long installation is not cut off.
        co_await qCoro(process).waitForFinished(-1);
        result.crashed = process->exitStatus() == QProcess::CrashExit;
        result.exitCode = process->exitCode();
        // An installer may echo what it was given: its output reaches the log
        // and the error text the user sees only with secrets hidden.
        result.out = redactSecrets(QString::fromUtf8(process->readAllStandardOutput()));
        result.err = redactSecrets(QString::fromUtf8(process->readAllStandardError()));
    } else {
        // A program that did not start has no output to read, so the reason comes from QProcess
        // itself and ends up in install()'s error text.
        result.err = process->errorString();
    }
    process->deleteLater();
    co_return result;
}

bool startDetachedDefault(const QString &program, QString *error) {
    // A QProcess object is used because it can report why the start failed. Its destruction at the
    // end of the function does not stop the detached program.
    QProcess process;
    process.setProgram(program);
    process.setArguments(QStringList());
    if (process.startDetached()) return true;
    if (error) *error = process.errorString();
    return false;
}

} // namespace

QString UpdateProvider::defaultSourceRawBase() { return QStringLiteral(RIDOVUVI_SOURCE_RAW_BASE); }

QCoro::Task<UpdateProvider::Options> UpdateProvider::optionsFromSettings(std::shared_ptr<ClientSettings> settings) {
    const ReleaseHostSetting host = co_await settings->getValue(ReleaseHostSetting());
    // Only the release host is taken from the settings. The other options keep their declared
    // defaults, and the constructor fills in the empty exit and startDetached.
    Options options;
    options.releaseHost = host.value();
    co_return options;
}

UpdateProvider::UpdateProvider(std::shared_ptr<Logger> log, ShutdownStep shutdown, Options options, QObject *parent)
    : ChangeNotifier(parent), log_(std::move(log)), shutdown_(std::move(shutdown)), options_(std::move(options)) {
    if (!log_) log_ = Logger::fromLocator();
    if (!options_.exit)
        options_.exit = [](int code) {
            // std::exit does not return to the event loop, so outstanding writes have to be
            // finished before it.
            FileStorage::finishWrites();
            std::exit(code);
        };
    if (!options_.startDetached) options_.startDetached = startDetachedDefault;
    // In test mode timer_ stays null, which is why dispose() tests it. checkNow() can still be
    // called.
    if (Environment::isInTest()) return;
    // On the event loop's next turn: the request's TLS and network set-up
    // then no longer holds back the set-up that made this provider.
    QTimer::singleShot(0, this, [this] { detach(check(this), QStringLiteral("UpdateProvider.check")); });
    timer_ = new Timer(this);
    timer_->setInterval(kCheckIntervalMs);
    connect(timer_, &Timer::timeout, this, [this] { detach(check(this), QStringLiteral("UpdateProvider.check")); });
    timer_->start();
}

UpdateProvider::~UpdateProvider() = default;

QUrl UpdateProvider::manifestUrl() const {
    return QUrl(joinUrl(options_.releaseHost, QStringLiteral("/versions.json")));
}

QUrl UpdateProvider::installScriptUrl() const {
    return QUrl(joinUrl(options_.sourceRawBase,
                        QStringLiteral("/master/install/install-") + QLatin1String(kAppName) + QStringLiteral(".sh")));
}

QCoro::Task<void> UpdateProvider::checkNow() { return check(this); }

// Only lowers the flag. latestVersion_ stays, and the next check that finds a newer version raises
// the flag and notifies again.
void UpdateProvider::dismissUpdate() {
    updateAvailable_ = false;
    notifyListeners();
}

void UpdateProvider::dispose() {
    if (timer_) timer_->stop();
    ChangeNotifier::dispose();
}

bool UpdateProvider::compareVersions(const QString &current, const QString &latest) {
    const QStringList a = current.split(QLatin1Char('.'));
    const QStringList b = latest.split(QLatin1Char('.'));
    // Missing and non-numeric parts become 0. From "1.0.399", "1.1" is newer (1 > 0 in the second
    // part), but "1.0.400-beta" is not, because "400-beta" reads as 0.
    auto part = [](const QStringList &parts, int i) -> qint64 {
        if (i >= parts.size()) return 0;
        bool ok = false;
        const qint64 v = parts[i].toLongLong(&ok, 10);
        return ok ? v : 0;
    };
    for (int i = 0; i < 3; ++i) {
        const qint64 mine = part(a, i);
        const qint64 theirs = part(b, i);
        if (theirs != mine) return theirs > mine;
    }
    return false;
}

QStringList UpdateProvider::launcherCandidates() {
    const QString home = QProcessEnvironment::systemEnvironment().value(QStringLiteral("HOME"));
    const QString app = QLatin1String(kAppName);
    QStringList out;
    // The last entry is the bare name, which is looked up through PATH when it is started.
    out << home + QStringLiteral("/.local/bin/") + app
        << home + QStringLiteral("/.local/bin/") + app + QStringLiteral(".AppImage") << app;
    return out;
}

QCoro::Task<void> UpdateProvider::check(QPointer<UpdateProvider> self) {
    if (!self || self->isChecking_) co_return;
    // Set before the first wait, so a timer tick or checkNow() during a slow download returns at
    // the test above.
    self->isChecking_ = true;
    self->lastError_.reset();
    const std::shared_ptr<Logger> log = self->log_;
    const QString app = QLatin1String(kAppName);
    log->d(QStringLiteral("Checking for updates for ") + app + QStringLiteral("..."));
    const QUrl url = self->manifestUrl();
    HttpsGet::Options http = self->options_.http;
    // The smaller limit wins: a configured limit above 1048576 bytes is cut to that, and a lower
    // one stands.
    http.maxBodyBytes = std::min(http.maxBodyBytes, ReleaseManifest::kMaxBytes);
    std::exception_ptr failure;
    try {
        const HttpsGet::Reply reply = co_await HttpsGet::fetch(url, http);
        // Without the provider there is nowhere to store a result, so this counts as a quiet end
        // and not as a failure.
        if (!self) co_return;
        if (reply.status != 200) {
            throw std::runtime_error("Failed to fetch version info: " + std::to_string(reply.status));
        }
        const ReleaseManifest manifest = ReleaseManifest::parse(reply.body, kAppName);
        // Assigned only after parse() has succeeded: a failed download or a malformed manifest
        // leaves the version and checksum of the previous check in place.
        self->latestVersion_ = manifest.version;
        self->scriptSha256_ = manifest.sha256;
        if (!manifest.version) {
            log->d(QStringLiteral("No version found for ") + app + QStringLiteral(" on linux"));
        } else {
            const bool available = compareVersions(self->options_.currentVersion, *manifest.version);
            // Listeners hear about changes only, so the periodic check does not announce the same
            // release again every ten minutes.
            if (available != self->updateAvailable_) {
                self->updateAvailable_ = available;
                if (available) {
                    log->i(QStringLiteral("Update available: ") + self->options_.currentVersion +
                           QStringLiteral(" -> ") + *manifest.version);
                }
                self->notifyListeners();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure stops here: it is logged and kept in lastError_, and updateAvailable_ keeps its
    // value. Callers see the task end normally.
    if (failure) {
        const QString text = errorText(failure);
        log->w(QStringLiteral("Error checking for updates: ") + text);
        if (self) self->lastError_ = text;
    }
    if (self) self->isChecking_ = false;
}

QCoro::Task<void> UpdateProvider::performUpdate() {
    if (isUpdating_) throw StateError("An update is already running");
    co_await install(this);
}

QCoro::Task<void> UpdateProvider::install(QPointer<UpdateProvider> self) {
    // self is used untested up to the first wait, so the caller must pass a live provider. QCoro
    // tasks start running at once, so nothing comes between performUpdate()'s test of this flag
    // and setting it here.
    self->isUpdating_ = true;
    self->lastError_.reset();
    self->notifyListeners();
    const std::shared_ptr<Logger> log = self->log_;
    const QUrl url = self->installScriptUrl();
    const HttpsGet::Options http = self->options_.http;
    // Copied before the download, so a check that ends meanwhile can't change the checksum this
    // installation is measured against.
    const std::optional<QString> expectedSha = self->scriptSha256_;
    const ShutdownStep shutdown = self->shutdown_;
    std::exception_ptr failure;
    try {
        log->i(QStringLiteral("Downloading install script from: ") + url.toDisplayString());
        const HttpsGet::Reply reply = co_await HttpsGet::fetch(url, http);
        if (reply.status != 200) {
            throw std::runtime_error("Failed to download install script: " + std::to_string(reply.status));
        }
        // The comparison is between lower-case texts, as ReleaseManifest::parse() stores the
        // listed checksum in lower case.
        if (expectedSha && sha256Hex(reply.body).toLower() != *expectedSha) {
            throw std::runtime_error("Install script checksum does not match the release manifest");
        }

        // A fresh folder only we can enter, so nobody can swap the script
        // between writing and running it; removed with everything in it.
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/ridovuvi-update-XXXXXX"));
        if (!folder.isValid())
            throw FileSystemError(("cannot create a temporary folder: " + folder.errorString()).toStdString());
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString path =
            folder.filePath(QStringLiteral("install-") + QLatin1String(kAppName) + QStringLiteral(".sh"));
        {
            // NewOnly makes the open fail if the file already exists. A short write or a failed
            // flush also stops the update, so bash is not given half a script. The enclosing block
            // closes the file before it is run.
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(reply.body) != reply.body.size() ||
                !file.flush()) {
                throw FileSystemError(("cannot write " + path + ": " + file.errorString()).toStdString(), path);
            }
        }
        log->i(QStringLiteral("Install script downloaded to: ") + path);
        if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            throw std::runtime_error("Failed to make script executable: " + path.toStdString());
        }

        log->i(QStringLiteral("Running install script..."));
        QStringList args;
        args << path;
        const RunResult result = co_await run(QStringLiteral("bash"), args);
        // All three are needed: a script that never started, one killed by a signal and one that
        // returned an error code each count as failed.
        if (!result.started || result.crashed || result.exitCode != 0) {
            throw std::runtime_error("Install script failed: " + result.err.toStdString());
        }
        log->i(QStringLiteral("Update completed successfully. Output: ") + result.out);
        // Removed by hand because a successful restart ends in std::exit, which does not run the
        // destructors of local objects, so QTemporaryDir would not clean up.
        QFile::remove(path);
        folder.remove();

        log->i(QStringLiteral("Shutting down running processes before restart..."));
        if (shutdown) {
            // A failing shutdown step is only logged: the new version is already installed, so the
            // restart goes ahead.
            try {
                co_await shutdown();
            } catch (...) {
                log->e(QStringLiteral("Error during pre-update shutdown: ") + errorText(std::current_exception()));
            }
        }
        if (!self) co_return;
        co_await self->restartApplication();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    const QString text = errorText(failure);
    log->e(QStringLiteral("Error performing update: ") + text);
    // Clearing isUpdating_ lets the user try again after a failure. The exception is rethrown
    // below whether or not the provider still exists.
    if (self) {
        self->lastError_ = text;
        self->isUpdating_ = false;
        self->notifyListeners();
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> UpdateProvider::restartApplication() {
    const std::shared_ptr<Logger> log = log_;
    // Copied to locals because the provider may be destroyed during the delay before exit is
    // called.
    const auto startDetached = options_.startDetached;
    const auto exit = options_.exit;
    log->i(QStringLiteral("Restarting application..."));
    for (const QString &candidate : launcherCandidates()) {
        // Only absolute paths can be tested for existence here. The bare name goes straight to
        // startDetached, which reports whether it was found.
        if (candidate.startsWith(QLatin1Char('/')) && !QFileInfo::exists(candidate)) continue;
        log->i(QStringLiteral("Attempting restart with: ") + candidate);
        QString error;
        if (startDetached(candidate, &error)) {
            // Gives the new process half a second to get going before this one ends.
            co_await delay(kRestartGraceMs);
            exit(0);
            // Reached when a replaced exit function returns. Without it the loop would go on and
            // start the next candidate as well.
            co_return;
        }
        log->w(QStringLiteral("Failed to restart with ") + candidate + QStringLiteral(": ") + error);
    }
    // Staying up lets the user see the failure and restart by hand.
    const QString message =
        QStringLiteral("All restart attempts failed. The update is installed; restart the application manually.");
    log->e(message);
    throw StateError(message.toStdString());
}
