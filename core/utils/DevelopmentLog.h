#pragma once

#include "core/utils/Logger.h"

#include <memory>

// Writes each line to standard error.
class ConsoleOutput : public LogOutput {
public:
    void output(const QString &line) override;
};

// A logger for components whose messages only help while developing: in
// debug builds it writes to standard error, in release builds nowhere. Its
// lines never reach the shared log file.
std::shared_ptr<Logger> makeDevelopmentLogger(Logger::Level minimum = Logger::Level::Info);
