// Appends numbered lines to a shared log file through the window logger, as a
// second window would: log_writer <file> <name> <count> [rotate-over-bytes]
#include "core/utils/Logger.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: log_writer <file> <name> <count> [rotate-over-bytes]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const int count = QString::fromLatin1(argv[3]).toInt();
    // Long lines make a torn write visible.
    const QString padding(200, QLatin1Char('x'));
    std::shared_ptr<Logger> log = makeFileLogger(file);
    if (argc == 5) {
        std::vector<std::unique_ptr<LogOutput>> outputs;
        outputs.push_back(std::make_unique<SharedFileOutput>(file, QString::fromLatin1(argv[4]).toLongLong()));
        log = std::make_shared<Logger>(std::move(outputs));
    }
    for (int i = 0; i < count; ++i) log->i(name + QLatin1Char(' ') + QString::number(i) + QLatin1Char(' ') + padding);
    return 0;
}
