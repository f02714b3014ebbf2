#include "tests/support/TempEnv.h"

#include "core/utils/Instance.h"
#include "tests/support/LogAudit.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <algorithm>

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

} // namespace

int freeInstancePortOffset() {
    // A few hundred ports keep parallel tests from picking the same one.
    const int room = firstConnectionPort() - kBasePort - 1;
    const int span = room >= 500 ? std::min(room, kMaxPortOffset) : kMaxPortOffset;
    for (;;) {
        const int offset = 1 + int(QRandomGenerator::global()->bounded(span));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, quint16(kBasePort + offset))) return offset;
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
