// The command palette's key press: the code search plus the commands' filter
// for a 2-, 3- and 8-character query, with the list laid out and painted (one
// frame at 60 Hz is 16.7 ms). Over the packaged sources, and over a synthetic
// 5 MB set of sources.
#include "bench/WidgetBenchMain.h"
#include "core/services/CodeSearchService.h"
#include "tests/support/AwaitTask.h"
#include "ui/widgets/palette/VeskCommandPalette.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Each query is a prefix of the next, so matches narrow as in typing. They are lower case because
// the filter below folds only the item's texts, not the query.
const QStringList kQueries = {"se", "set", "settings"};

QList<VeskCommandPaletteItem> benchCommands() {
    QList<VeskCommandPaletteItem> items;
    for (const char *label : {"Backup Wallet",
                              "Restore Wallet",
                              "Parent Chain",
                              "Home",
                              "Ridovuvi",
                              "Messaging",
                              "Dutch Auction",
                              "AMM",
                              "Asset Explorer",
                              "Auction Browser",
                              "Console",
                              "Settings",
                              "Edit Homepage",
                              "Open Debug Window",
                              "View Logs",
                              "Open Logs in File Manager",
                              "Appearance Settings",
                              "Theme Settings",
                              "Font Settings",
                              "Bitcoin Unit Settings",
                              "Reset Ridovuvi Data",
                              "About",
                              "Quit Ridovuvi"})
        items.append({QString::fromLatin1(label), QStringLiteral("Navigation"), std::nullopt, [] {}});
    return items;
}

// About 5 MB of sources: 250 files of 20 KB, quoted texts now and then.
QString syntheticSources(QTemporaryDir &dir) {
    const QString root = dir.filePath("sources");
    QDir().mkpath(root);
    QByteArray line;
    for (int f = 0; f < 250; ++f) {
        QFile file(root + QStringLiteral("/page_%1.cpp").arg(f));
        file.open(QIODevice::WriteOnly);
        qsizetype written = 0;
        // The size is tested before each line, so a file ends with the first line that reaches
        // 20,480 bytes; 250 files come to a little over 5,120,000 bytes.
        for (int i = 0; written < 20 * 1024; ++i) {
            line = (i % 7 == 0) ? QByteArrayLiteral("    label(\"Transfer the selected asset\"); // ") +
                                      QByteArray::number(i) + '\n'
                                : QByteArrayLiteral("    const auto value = computeSomething(left, right, ") +
                                      QByteArray::number(i) + QByteArrayLiteral(");\n");
            file.write(line);
            written += line.size();
        }
    }
    return root;
}

void typeQueries(benchmark::State &state, const QString &root) {
    CodeSearchService search(root);
    awaitTask(search.loadFiles());
    // Of the commands above, "se" keeps 8, "set" 7 (with "Asset Explorer" and "Reset Ridovuvi
    // Data") and "settings" 5. Their shared category contains none of the queries, so the label
    // decides.
    const auto filter = [](const VeskCommandPaletteItem &item, const QString &query) {
        return item.label.toLower().contains(query) || item.category.toLower().contains(query);
    };
    // Holds the search by reference, so the search must outlive the palette; declared first, it is
    // destroyed last.
    const auto extra = [&search](const QString &query) {
        QList<VeskCommandPaletteItem> out;
        for (const CodeSearchResult &hit : search.search(query))
            out.append({hit.line, hit.fileName, QStringLiteral("Line ") + QString::number(hit.lineNumber), [] {}});
        return out;
    };
    VeskCommandPalette palette(benchCommands(), filter, extra);
    palette.show();
    QCoreApplication::processEvents();
    const QString query = kQueries[int(state.range(0))];
    for (auto _ : state) {
        // Events are delivered right after the text is set, so that layout and paint count in the
        // measured time.
        palette.queryField()->setText(query);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // A line edit signals a change only when its text differs, so the field is emptied between
        // rounds; otherwise later rounds would set the same text. The redraw after clearing is not
        // timed.
        state.PauseTiming();
        palette.queryField()->clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(
        QStringLiteral("%1 files, %2 results").arg(search.paths().size()).arg(palette.results().size()).toStdString());
}

void BM_PaletteKeyPressPackagedSources(benchmark::State &state) {
    typeQueries(state, QString::fromLatin1(CodeSearchService::kDefaultAssetRoot));
}
// DenseRange includes both ends: the runs take 0, 1 and 2, the indexes of kQueries, so a query
// added there needs a wider range.
BENCHMARK(BM_PaletteKeyPressPackagedSources)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_PaletteKeyPress5MB(benchmark::State &state) {
    // Must live until typeQueries returns, since its destructor deletes the files. They are
    // written before the timed loop.
    QTemporaryDir dir;
    typeQueries(state, syntheticSources(dir));
}
BENCHMARK(BM_PaletteKeyPress5MB)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
