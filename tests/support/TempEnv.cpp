#include "tests/support/TempEnv.h"

#include "core/utils/Instance.h"
#include "tests/support/LogAudit.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ScopedEnv::~ScopedEnv() {
    for (auto &[name, value] : saved_) {
        if (value) qputenv(name.constData(), *value);
        else qunsetenv(name.constData());
    }
}

void ScopedEnv::remember(const char *name) {
    QByteArray key(name);
    if (saved_.count(key)) return;
    if (qEnvironmentVariableIsSet(name)) saved_[key] = qgetenv(name);
    else saved_[key] = std::nullopt;
}

void ScopedEnv::set(const char *name, const QString &value) {
    remember(name);
    qputenv(name, value.toUtf8());
}

void ScopedEnv::unset(const char *name) {
    remember(name);
    qunsetenv(name);
}

TempInstance::TempInstance() {
    const QString share = QDir(dir_.path()).filePath(QStringLiteral("home/.local/share"));
    dataDir_ = QDir(share).filePath(QStringLiteral("com.corvanth.ridovuvi"));
    dorvaneDir_ = QDir(share).filePath(QStringLiteral("dorvane"));
    QDir().mkpath(dataDir_);
    QDir().mkpath(dorvaneDir_);
    env_.set("HOME", QDir(dir_.path()).filePath(QStringLiteral("home")));
    env_.set("DORVANE_HOME", QDir(dir_.path()).filePath(QStringLiteral("home")));
    env_.unset("XDG_DATA_HOME");
    env_.set("RIDOVUVI_DATADIR", dataDir_);
    env_.unset("DORVANE_PORT_OFFSET");
}

TempInstance::~TempInstance() { expectNoSecretsInLogs(dir_.path()); }

namespace {

// The first local port the system gives connections, as Linux tells it.
int firstConnectionPort() {
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const int first = QString::fromLatin1(range.readAll()).simplified().section(QLatin1Char(' '), 0, 0).toInt(&ok);
        if (ok) return first;
    }
    return 32768;
}

// Claims a port for as long as this process runs, machine-wide: a free port
// is free for every test program that probes it until one of them binds it,
// and a suite running beside this one (another build's or another clone's)
// picks from the same ports. The lock goes with the process, also when it
// crashes; no child inherits it. Answers the claim's descriptor, kClaimHeld
// when another process holds it, or kNoClaim when there is no shared place
// to claim it in (then the probe decides alone).
constexpr int kNoClaim = -1;
constexpr int kClaimHeld = -2;

int claimPort(int port) {
    const QString dir = QDir::temp().filePath(QStringLiteral("ridovuvi-test-ports"));
    QDir().mkpath(dir);
    const QByteArray path = QFile::encodeName(QDir(dir).filePath(QString::number(port)));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return kNoClaim;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return kClaimHeld;
    }
    return fd;
}

} // namespace

int freeInstancePortOffset() {
    // A few hundred ports keep parallel tests from picking the same one.
    const int room = firstConnectionPort() - kBasePort - 1;
    const int span = room >= 500 ? std::min(room, kMaxPortOffset) : kMaxPortOffset;
    for (;;) {
        const int offset = 1 + int(QRandomGenerator::global()->bounded(span));
        const int claim = claimPort(kBasePort + offset);
        if (claim == kClaimHeld) continue;
        QTcpServer probe;
        // The claim's descriptor stays open while the port is ours.
        if (probe.listen(QHostAddress::LocalHost, quint16(kBasePort + offset))) return offset;
        if (claim >= 0) ::close(claim);
    }
}

int TempInstance::useFreeInstancePort() {
    const int offset = freeInstancePortOffset();
    env_.set("DORVANE_PORT_OFFSET", QString::number(offset));
    return kBasePort + offset;
}

QString TempInstance::useFileAsDataDir() {
    const QString file = QDir(dir_.path()).filePath(QStringLiteral("data-is-a-file"));
    QFile f(file);
    if (f.open(QIODevice::WriteOnly)) f.close();
    env_.set("RIDOVUVI_DATADIR", file);
    return file;
}
