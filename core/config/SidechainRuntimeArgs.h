#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment switches of this application, read under the upper-cased
// registry key of its chain: RIDOVUVI_DATADIR, RIDOVUVI_LOG_FILE and
// RIDOVUVI_LOG_CONSOLE.
class SidechainRuntimeArgs {
public:
    explicit SidechainRuntimeArgs(QProcessEnvironment env = QProcessEnvironment::systemEnvironment(),
                                  QString executableName = QString());

    // "RIDOVUVI"
    const QString &prefix() const { return prefix_; }
    // <prefix>_DATADIR when set and not empty, else the platform's
    // application data folder; created when missing.
    QString datadir() const;
    // Set and not empty. Read at start-up; nothing depends on them.
    bool fileLog() const;
    bool consoleLog() const;

private:
    QString value(const char *suffix) const;

    QProcessEnvironment env_;
    // Names the platform folder; the running executable's name when empty.
    QString executableName_;
    QString prefix_;
};

// The prepared debug.log of a folder (prepareLogFile).
QString getLogFile(const QString &folder);
