// Writes keys into a settings store one after another, as a second program
// sharing the store would:
//   settings_writer <folder> <prefix> <count> [valueBytes [stopStep stopWrite]]
// Key i is <prefix><i>; its value is i followed by padding to valueBytes.
// Prints "writing" when the first write starts. With stopStep ("written",
// "flushed" or "renamed"), write number stopWrite (from 0) stops at that step
// of replacing the store, prints "stopped", and waits there to be killed.
#include "core/settings/FileStorage.h"
#include "core/settings/KeyValueStore.h"
#include "core/utils/Async.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
std::string g_stopStep;
int g_stopWrite = -1;
int g_writesAtStep = 0;

void stopAtStep(const char *step) {
    if (g_stopStep != step || g_writesAtStep++ != g_stopWrite) return;
    std::printf("stopped\n");
    std::fflush(stdout);
    for (;;) pause();
}

QCoro::Task<void> writeAll(std::shared_ptr<KeyValueStore> store, QString prefix, int count, int valueBytes) {
    std::printf("writing\n");
    std::fflush(stdout);
    for (int i = 0; i < count; ++i) {
        QString value = QString::number(i);
        if (value.size() < valueBytes) value += QString(valueBytes - value.size(), QLatin1Char('.'));
        co_await store->setString(prefix + QString::number(i), value);
    }
}

QCoro::Task<void> run(QString folder, QString prefix, int count, int valueBytes) {
    int status = 0;
    try {
        co_await writeAll(KeyValueStore::create(folder), prefix, count, valueBytes);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "settings_writer: %s\n", e.what());
        status = 1;
    }
    QCoreApplication::exit(status);
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: settings_writer <folder> <prefix> <count> [valueBytes]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = QString::fromLatin1(argv[3]).toInt();
    const int valueBytes = argc > 4 ? QString::fromLatin1(argv[4]).toInt() : 0;
    if (argc > 6) {
        g_stopStep = argv[5];
        g_stopWrite = QString::fromLatin1(argv[6]).toInt();
        setStoreWriteStepHook(stopAtStep);
    }
    QTimer::singleShot(0, &app, [=] { detach(run(folder, prefix, count, valueBytes)); });
    return app.exec();
}
