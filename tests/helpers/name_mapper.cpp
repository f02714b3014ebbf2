// Adds hash → name entries to "hash_name_mappings" one merge at a time, as the
// sibling wallet does: name_mapper <folder> <prefix> <count>
#include "core/settings/DorvaneClientSettings.h"
#include "core/settings/HashNameMappingSetting.h"
#include "core/utils/Async.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {
// Takes the map by value and returns it with one more entry, so the entries already in it are
// kept.
HashNameMap withEntry(HashNameMap map, const QString &hash) {
    map.set(hash, HashMapping{QStringLiteral("name of ") + hash});
    return map;
}

QCoro::Task<void> run(QString folder, QString prefix, int count) {
    int status = 0;
    try {
        DorvaneClientSettings settings(KeyValueStore::create(folder), nullptr);
        for (int i = 0; i < count; ++i) {
            const QString hash = prefix + QString::number(i);
            // Captures hash by copy, so the function does not depend on the loop's variable. With
            // prefix "a" and count 2 the merges add a0 as "name of a0", then a1 as "name of a1".
            auto add = [hash](HashNameMap map) { return withEntry(std::move(map), hash); };
            // Awaited inside the loop, so one merge ends before the next begins.
            co_await settings.mergeValue(HashNameMappingSetting(), add);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "name_mapper: %s\n", e.what());
        status = 1;
    }
    QCoreApplication::exit(status);
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: name_mapper <folder> <prefix> <count>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    // Text that is not a number gives 0: nothing is merged and the exit status is 0.
    const int count = QString::fromLatin1(argv[3]).toInt();
    // Started from inside the event loop, because the exit call at the end of run has no effect
    // before exec.
    QTimer::singleShot(0, &app, [=] { detach(run(folder, prefix, count)); });
    return app.exec();
}
