#pragma once

#include "core/utils/Logger.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A real debug.log in a temporary folder with the window's file logger over
// it, registered in the service locator, so a test can check what reached
// the shared log file (and what must never reach it).
// Checked for secrets (LogAudit.h) when it goes.
class DebugLogFile {
public:
    DebugLogFile();
    ~DebugLogFile();
    DebugLogFile(const DebugLogFile &) = delete;
    DebugLogFile &operator=(const DebugLogFile &) = delete;

    std::shared_ptr<Logger> logger() const { return logger_; }
    QString path() const { return path_; }
    QString contents() const;
    bool contains(const QString &text) const { return !text.isEmpty() && contents().contains(text); }
    // Registers the logger (skipped when one is registered).
    void registerInLocator() const;

private:
    QTemporaryDir dir_;
    QString path_;
    std::shared_ptr<Logger> logger_;
};
