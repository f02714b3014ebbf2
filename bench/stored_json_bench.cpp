// Stored JSON files may hold anything a damaged disk or a faulty sibling
// program leaves there; reading them must stay quick whatever they hold.
// Measures the settings store's read of the largest store it accepts and of
// hostile files, and the start of the chains configuration over a deep file
// without a version (which used to be merged, and rewritten at 1.8 GB).
#include "core/config/ChainsConfigProvider.h"
#include "core/settings/KeyValueStore.h"
#include "core/utils/Environment.h"
#include "core/utils/StoreText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

namespace {

QByteArray nested(int levels) { return QByteArray(levels, '[') + QByteArray(levels, ']'); }

// An object of short string members filling bytes: the largest number of
// members a store of that size can have.
QByteArray flatStore(qsizetype bytes) {
    QByteArray text = "{";
    for (int i = 0; text.size() < bytes - 32; ++i) {
        if (i > 0) text += ',';
        text += "\"k" + QByteArray::number(i) + "\":\"\"";
    }
    return text + "}";
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

void BM_StoreDecodeLargest(benchmark::State &state) {
    const QByteArray text = flatStore(qsizetype(StoreText::kMaxBytes));
    for (auto _ : state) {
        const auto store = StoreText::decode(std::string_view(text.constData(), size_t(text.size())));
        if (!store) {
            state.SkipWithError("not read");
            break;
        }
        state.counters["members"] = double(store->size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_StoreDecodeLargest)->Unit(benchmark::kMillisecond);

// 0: 100,000 nested arrays; 1: a deep value followed by a member; 2: 20 MB.
void BM_StoreReadHostile(benchmark::State &state) {
    QTemporaryDir dir;
    const QByteArray texts[] = {nested(100'000), "{\"a\":" + nested(60'000) + ",\"b\":\"x\"}",
                                "{\"a\":\"" + QByteArray(20'000'000, 'v') + "\"}"};
    writeFile(QDir(dir.path()).filePath(QStringLiteral("settings.json")), texts[state.range(0)]);
    auto store = KeyValueStore::create(dir.path());
    for (auto _ : state) {
        if (QCoro::waitFor(store->getString(QStringLiteral("a")))) state.SkipWithError("read");
    }
    const char *labels[] = {"100,000 nested arrays", "deep value, then a member", "20 MB"};
    state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_StoreReadHostile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ChainsConfigStartOnDeepVersionlessFile(benchmark::State &state) {
    QTemporaryDir folder;
    QTemporaryDir assets;
    QDir().mkpath(QDir(assets.path()).filePath(QStringLiteral("migrations")));
    writeFile(QDir(assets.path()).filePath(ChainsConfigAssets::migrationName(1)),
              R"({"migration": "patch", "version": 1, "binaries": {"ridovuvi": {"a": {"a": 2}}}})");
    QByteArray text = R"({"binaries": {"ridovuvi": )";
    for (int i = 0; i < 10'000; ++i) text += R"({"a": )";
    text += "1" + QByteArray(10'000, '}') + "}}";
    writeFile(QDir(folder.path()).filePath(QStringLiteral("chains_config.json")), text);
    const auto silent = std::make_shared<Logger>(std::vector<std::unique_ptr<LogOutput>>());
    for (auto _ : state) {
        auto provider = QCoro::waitFor(
            ChainsConfigProvider::create(folder.path(), false, ChainsConfigAssets(assets.path()), silent));
        provider->dispose();
    }
    state.SetLabel(QStringLiteral("%1 KB").arg(text.size() / 1000).toStdString());
}
BENCHMARK(BM_ChainsConfigStartOnDeepVersionlessFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    Environment::overrideInTest(true); // no file watch
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
