#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <optional>

// Sets environment variables for the life of the object and restores them after.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

    void set(const char *name, const QString &value);
    void unset(const char *name);

private:
    void remember(const char *name);
    std::map<QByteArray, std::optional<QByteArray>> saved_;
};

// A DORVANE_PORT_OFFSET whose instance port nobody listens on now. The port
// lies below the range the system picks local ports of connections from, when
// that leaves room: a connection could otherwise take it before a daemon of
// the test listens on it.
int freeInstancePortOffset();

// A throw-away instance: <tmp>/share/<app> as the data folder and
// <tmp>/share/dorvane as the sibling's folder, through RIDOVUVI_DATADIR and
// XDG_DATA_HOME, with HOME and DORVANE_HOME pointing inside the temp folder.
// Every debug.log left in it is checked for secrets (LogAudit.h) before it goes.
class TempInstance {
public:
    TempInstance();
    ~TempInstance();
    TempInstance(const TempInstance &) = delete;
    TempInstance &operator=(const TempInstance &) = delete;

    QString base() const { return dir_.path(); }
    QString dataDir() const { return dataDir_; }
    QString dorvaneDir() const { return dorvaneDir_; }
    ScopedEnv &env() { return env_; }
    // Sets DORVANE_PORT_OFFSET to one whose instance port is free now; answers the port.
    int useFreeInstancePort();
    // Points RIDOVUVI_DATADIR at a new plain file; answers its path.
    QString useFileAsDataDir();

private:
    QTemporaryDir dir_;
    ScopedEnv env_;
    QString dataDir_;
    QString dorvaneDir_;
};
