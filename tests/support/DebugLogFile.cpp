/*
 * Writes a log into a temporary folder and audits that folder in the destructor's body, which runs
 * before dir_ is destroyed and takes the files with it.
 */
#include "tests/support/DebugLogFile.h"

#include "core/utils/ServiceLocator.h"
#include "tests/support/LogAudit.h"

#include <QDir>
#include <QFile>

DebugLogFile::DebugLogFile() {
    path_ = prepareLogFile(dir_.path());
    logger_ = makeFileLogger(path_);
}

DebugLogFile::~DebugLogFile() { expectNoSecretsInLogs(dir_.path()); }

QString DebugLogFile::contents() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

void DebugLogFile::registerInLocator() const { locator().registerSingleton<Logger>(logger_); }
