/*
 * Builds a logger whose output list gets the console only when NDEBUG is undefined; otherwise the
 * list stays empty and lines go nowhere.
 */
#include "core/utils/DevelopmentLog.h"

#include <cstdio>

void ConsoleOutput::output(const QString &line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

std::shared_ptr<Logger> makeDevelopmentLogger(Logger::Level minimum) {
    std::vector<std::unique_ptr<LogOutput>> outputs;
#ifndef NDEBUG
    outputs.push_back(std::make_unique<ConsoleOutput>());
#endif
    return std::make_shared<Logger>(std::move(outputs), minimum);
}
