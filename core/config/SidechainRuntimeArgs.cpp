/*
 * Reads the switches from the environment copy taken at construction, so later changes to the
 * process's environment have no effect here.
 */
#include "core/config/SidechainRuntimeArgs.h"

#include "core/config/ApplicationFolder.h"
#include "core/config/KnownBinaries.h"
#include "core/utils/Instance.h"
#include "core/utils/Logger.h"

#include <QDir>

SidechainRuntimeArgs::SidechainRuntimeArgs(QProcessEnvironment env, QString executableName)
    : env_(std::move(env)), executableName_(executableName.isEmpty() ? currentExecutableName() : executableName),
      prefix_(Ridovuvi().registryKey().toUpper()) {}

QString SidechainRuntimeArgs::value(const char *suffix) const {
    // An unset variable reads as an empty string, so unset and empty mean the same to the callers.
    return env_.value(prefix_ + QLatin1Char('_') + QLatin1String(suffix));
}

QString SidechainRuntimeArgs::datadir() const {
    const QString own = value("DATADIR");
    if (!own.isEmpty()) {
        QDir().mkpath(own);
        return own;
    }
    return applicationSupportDir(executableName_, env_);
}

// The text itself does not matter: "0" and "false" switch it on too.
bool SidechainRuntimeArgs::fileLog() const { return !value("LOG_FILE").isEmpty(); }
bool SidechainRuntimeArgs::consoleLog() const { return !value("LOG_CONSOLE").isEmpty(); }

QString getLogFile(const QString &folder) { return prepareLogFile(folder); }
