#pragma once

#include "core/utils/Logger.h"

#include <QStringList>
#include <memory>

// A logger whose lines a test can read back.
class CapturedLog {
public:
    explicit CapturedLog(Logger::Level minimum = Logger::Level::Trace);

    std::shared_ptr<Logger> logger() const { return logger_; }
    // Every formatted line so far ("level=info msg=\"…\"").
    QStringList lines() const { return *lines_; }
    // True when a line of that level has a message beginning with messageStart.
    bool has(Logger::Level level, const QString &messageStart) const;
    int count(Logger::Level level, const QString &messageStart) const;
    void clear() { lines_->clear(); }

private:
    std::shared_ptr<QStringList> lines_;
    std::shared_ptr<Logger> logger_;
};
