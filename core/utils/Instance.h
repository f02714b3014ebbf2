#pragma once

#include "core/utils/Errors.h"

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

class QProcess;

// One copy of the system on this machine: its daemon port, the environment
// handed to child processes, and its folders.

class OpenUrlException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kBasePort = 30400;
inline constexpr int kMaxPortOffset = 7500;

std::optional<QString> dorvaneHome(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
int portOffset(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
int instancePort(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
// Ordered: DORVANE_HOME, DORVANE_PORT_OFFSET (when not 0), the two regtest URLs.
QList<QPair<QString, QString>> instanceEnvironment(
    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// The running executable's name, without its last extension.
QString currentExecutableName();

// The base of the per-application folders: <DORVANE_HOME>/.local/share,
// XDG_DATA_HOME or <HOME>/.local/share.
QString dataBaseDir(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// The application data folder <base>/<applicationId>, or an older one named
// after the executable when only that exists; created when missing. Throws
// StateError or FileSystemError (with the path diagnosis when one applies).
// The id is the chain table's (core/config/ApplicationFolder.h).
QString applicationFolder(const QString &applicationId, const QString &executableName,
                          const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// The sibling wallet's folder: "dorvane" beside the application data folder.
QString dorvaneDirFor(const QString &appDataFolder);

// Why a folder could not be created at path, or nothing when no entry explains it.
std::optional<QString> diagnosePath(const QString &path);

struct ProcessResult {
    int exitCode = 0;
    QString errorOutput;
};
using ProcessRunner = std::function<QCoro::Task<ProcessResult>(const QString &program, const QStringList &args)>;
// Replaceable in tests. Runs the program directly (never through a shell).
ProcessRunner &openUrlProcessRunner();
// The end of a process once started: its exit code and standard error, or -1
// and the reason when it could not start.
QCoro::Task<ProcessResult> processResultOf(QProcess &process);

// Opens an http, https or mailto link with the desktop's handler; any other
// scheme is refused. Throws OpenUrlException.
QCoro::Task<void> openUrl(QString uri);
// Shows the file's folder in the file manager; does nothing when the file is
// missing. Its exit status is ignored, but when no file manager could be
// opened at all it throws OpenUrlException (and logs a line).
QCoro::Task<void> openFile(QString file);
QString fileManagerName();
