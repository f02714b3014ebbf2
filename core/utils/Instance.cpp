/*
 * Works out from the environment which port and data folders this instance uses, and opens links
 * and folders through xdg-open. The folder functions build on dataBaseDir; when creating a folder
 * fails, diagnosePath looks for the entry in the way so that the error can name it. Opening goes
 * through one replaceable runner, whose exit code openUrl and openFile judge differently.
 */
#include "core/utils/Instance.h"

#include "core/utils/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <qcoro/qcorosignal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString envValue(const QProcessEnvironment &env, const char *name) { return env.value(QString::fromLatin1(name)); }
} // namespace

std::optional<QString> dorvaneHome(const QProcessEnvironment &env) {
    // A variable set to an empty text counts as unset, here and for the other variables read
    // below.
    const QString v = envValue(env, "DORVANE_HOME");
    if (v.isEmpty()) return std::nullopt;
    return v;
}

int portOffset(const QProcessEnvironment &env) {
    const QString raw = envValue(env, "DORVANE_PORT_OFFSET");
    if (raw.isEmpty()) return 0;
    bool ok = false;
    const int value = raw.toInt(&ok, 10);
    // toInt accepts a leading '+' and surrounding blanks; only plain digits count.
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    // The pattern lets a minus through, so negative numbers are refused by the range check; both
    // ends of the range, 0 and kMaxPortOffset, are allowed.
    if (!ok || !digits.match(raw).hasMatch() || value < 0 || value > kMaxPortOffset) {
        throw FormatError(QStringLiteral("DORVANE_PORT_OFFSET=\"%1\": give an integer from 0 to %2")
                              .arg(raw)
                              .arg(kMaxPortOffset)
                              .toStdString());
    }
    return value;
}

int instancePort(const QProcessEnvironment &env) { return kBasePort + portOffset(env); }

// Lists only the settings that differ from the defaults, as name and value pairs. The offset is
// written anew from its number, so "007" comes out as "7", and a malformed one throws FormatError
// from portOffset.
QList<QPair<QString, QString>> instanceEnvironment(const QProcessEnvironment &env) {
    QList<QPair<QString, QString>> out;
    if (auto home = dorvaneHome(env)) out.append({QStringLiteral("DORVANE_HOME"), *home});
    const int offset = portOffset(env);
    if (offset != 0) out.append({QStringLiteral("DORVANE_PORT_OFFSET"), QString::number(offset)});
    for (const char *name : {"ORCHESTRATOR_REGTEST_ESPLORA_URL", "ORCHESTRATOR_REGTEST_ENFORCER_URL"}) {
        const QString v = envValue(env, name);
        if (!v.isEmpty()) out.append({QString::fromLatin1(name), v});
    }
    return out;
}

QString currentExecutableName() {
    // The link in /proc is resolved to the real executable, so the name does not depend on how the
    // program was called.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QString name = QFileInfo(exe).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last suffix goes, "a.b.c" becoming "a.b"; a dot at index 0 is kept, since cutting
    // there would leave an empty name.
    if (dot > 0) name = name.left(dot);
    return name;
}

// The order decides: DORVANE_HOME wins over XDG_DATA_HOME, which wins over HOME. Only when all
// three are empty does it throw StateError.
QString dataBaseDir(const QProcessEnvironment &env) {
    if (auto home = dorvaneHome(env)) return QDir(*home).filePath(QStringLiteral(".local/share"));
    const QString xdg = envValue(env, "XDG_DATA_HOME");
    if (!xdg.isEmpty()) return xdg;
    const QString home = envValue(env, "HOME");
    if (home.isEmpty()) throw StateError("HOME is not set");
    return QDir(home).filePath(QStringLiteral(".local/share"));
}

// Climbs from path to the nearest entry that exists and says why it cannot hold a folder, or gives
// none when it is a directory. With /a/b a file, /a/b/c does not exist, so the walk goes up one
// level and reports /a/b.
std::optional<QString> diagnosePath(const QString &path) {
    QString current = QDir::cleanPath(path);
    while (true) {
        QFileInfo info(current);
        // Tested before exists(), which follows links and is false for a dangling one: the walk
        // would climb past the very entry to report.
        if (info.isSymLink()) {
            const QString target = info.symLinkTarget();
            const QString raw = QFile::symLinkTarget(current);
            QFileInfo resolved(target);
            if (!resolved.exists()) {
                // The link's own text, not the resolved absolute path.
                QByteArray buf(4096, '\0');
                const ssize_t n = ::readlink(QFile::encodeName(current).constData(), buf.data(), size_t(buf.size()));
                // readlink writes no terminating zero, so its count n marks where the text ends.
                const QString text = n >= 0 ? QFile::decodeName(buf.left(n)) : raw;
                return current + QStringLiteral(" is a symlink to \"") + text +
                       QStringLiteral("\", which does not exist");
            }
            if (!resolved.isDir()) return current + QStringLiteral(" is a symlink to a file, not a directory");
            return std::nullopt;
        }
        if (info.exists()) {
            if (!info.isDir()) return current + QStringLiteral(" is a file, not a directory");
            return std::nullopt;
        }
        const QString parent = QFileInfo(current).path();
        // The root is its own parent; without this check the loop would not end there.
        if (parent == current || parent.isEmpty()) return std::nullopt;
        current = parent;
    }
}

namespace {
// Creates path with its parents, throwing FileSystemError on the first failure.
void createFolder(const QString &path) {
    QString cleaned = QDir::cleanPath(path);
    QStringList missing;
    QString cur = cleaned;
    // Collects the missing levels upwards, parents in front: with only /d present, /d/x/y gives
    // /d/x, then /d/x/y. A file in the way is not a directory either, so it joins the list and
    // fails at mkdir.
    while (!QFileInfo(cur).isDir()) {
        missing.prepend(cur);
        const QString parent = QFileInfo(cur).path();
        if (parent == cur) break;
        cur = parent;
    }
    for (const QString &p : missing) {
        if (::mkdir(QFile::encodeName(p).constData(), 0755) == 0) continue;
        // Saved at once, since the isDir check below may change errno.
        const int err = errno;
        // Another process may have made the folder in the meantime, which is fine; a file of that
        // name is not.
        if (err == EEXIST && QFileInfo(p).isDir()) continue;
        throw FileSystemError("Creation failed: " + p.toStdString() + ": " + std::strerror(err), p);
    }
}
} // namespace

// Prefers the folder named by the application id, then an existing entry named after the
// executable, and creates the preferred folder only when neither is there.
QString applicationFolder(const QString &applicationId, const QString &executableName, const QProcessEnvironment &env) {
    const QString base = dataBaseDir(env);
    const QString preferred = QDir(base).filePath(applicationId);
    const QString legacy = QDir(base).filePath(executableName);
    try {
        if (QFileInfo(preferred).isDir()) return preferred;
        if (QFileInfo::exists(legacy)) return legacy;
        createFolder(preferred);
        return preferred;
    } catch (const FileSystemError &e) {
        // The exception carries the level that failed, a closer starting point than the whole
        // path. When no entry explains the failure, such as a missing permission, the original
        // error goes on unchanged.
        if (auto why = diagnosePath(e.path().isEmpty() ? preferred : e.path())) {
            throw FileSystemError(
                ("Could not create the application data directory: " + *why + ". Fix or remove it, then restart.")
                    .toStdString(),
                e.path());
        }
        throw;
    }
}

QString dorvaneDirFor(const QString &appDataFolder) {
    // cleanPath drops a trailing slash, with which path() would return the folder itself instead
    // of its parent: /s/app/ gives /s/dorvane.
    QDir parent(QFileInfo(QDir::cleanPath(appDataFolder)).path());
    return parent.filePath(QStringLiteral("dorvane"));
}

// Returns a reference to the one shared runner, so assigning to it changes how both openUrl and
// openFile start programs.
ProcessRunner &openUrlProcessRunner() {
    static ProcessRunner runner = [](QString program, QStringList args) -> QCoro::Task<ProcessResult> {
        QProcess p;
        p.setProgram(program);
        p.setArguments(args);
        p.start();
        co_return co_await processResultOf(p);
    };
    return runner;
}

// Expects a process that was already started, and p must outlive the task, which holds only a
// reference to it.
QCoro::Task<ProcessResult> processResultOf(QProcess &p) {
    // A program that cannot start (no xdg-open on the machine) only takes the
    // process back to not running: waiting for its start would sit out QCoro's
    // 30 s limit before the person is told anything.
    while (p.state() != QProcess::NotRunning) co_await qCoro(&p, &QProcess::stateChanged);
    // -1 stands for a program that never ran; openFile relies on it to tell this from an exit
    // code.
    if (p.error() == QProcess::FailedToStart) co_return ProcessResult{-1, p.errorString()};
    co_return ProcessResult{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

namespace {
// Refuses links without a scheme and schemes other than http, https and mailto.
void checkOpenable(const QString &uri) {
    static const QRegularExpression schemeRe(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    // "example.com/x" has no match, while "example.com:80" reads as scheme "example.com" and is
    // refused below.
    const auto m = schemeRe.match(uri);
    if (!m.hasMatch()) {
        throw OpenUrlException(("cannot open \"" + uri + "\": the link has no scheme").toStdString());
    }
    // Schemes are compared in lower case, so "HTTPS:" passes.
    const QString scheme = m.captured(1).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")) {
        throw OpenUrlException(("Refusing to open a link of scheme " + scheme).toStdString());
    }
}

// Unlike openFile, treats each exit code other than 0 as a failure.
void checkOpened(const QString &uri, const ProcessResult &r) {
    if (r.exitCode == 0) return;
    throw OpenUrlException(QStringLiteral("xdg-open could not open \"%1\" (exit code %2): %3")
                               .arg(uri)
                               .arg(r.exitCode)
                               .arg(r.errorOutput)
                               .toStdString());
}

QString xdgOpen() { return QStringLiteral("xdg-open"); }
} // namespace

QCoro::Task<void> openUrl(QString uri) {
    // Comes before the runner, so a refused link starts no program.
    checkOpenable(uri);
    QStringList args;
    args.append(uri);
    const ProcessResult r = co_await openUrlProcessRunner()(xdgOpen(), args);
    checkOpened(uri, r);
}

QCoro::Task<void> openFile(QString file) {
    // A file that does not exist ends the call quietly, with neither an error nor a log line.
    if (!QFileInfo::exists(file)) co_return;
    // The containing folder is opened, not the file: /a/b.log opens /a.
    const QString folder = QFileInfo(file).absolutePath();
    const QStringList args{folder};
    const ProcessResult r = co_await openUrlProcessRunner()(xdgOpen(), args);
    // Other exit codes are ignored (a file manager that opened may still end
    // so); xdg-open itself missing (-1), or finding no tool to open the folder
    // with (3) or failing to (4), means nothing opened: on such a machine (a
    // server's desktop) the person is told where the folder is, instead of a
    // click that does nothing.
    if (r.exitCode != -1 && r.exitCode != 3 && r.exitCode != 4) co_return;
    Logger::fromLocator()->w(QStringLiteral("%1 %2 failed (exit code %3): %4")
                                 .arg(xdgOpen(), folder)
                                 .arg(r.exitCode)
                                 .arg(r.errorOutput.trimmed()));
    throw OpenUrlException(
        QStringLiteral("No file manager could be opened; the folder is %1").arg(folder).toStdString());
}

QString fileManagerName() { return QStringLiteral("File Manager"); }
