// A table of 100,000 rows: the first paint (build, size the columns from the
// sampled rows, paint the rows on screen), a scroll by one page, and a
// re-sort (the model sorts its rows, the table repaints). One frame at 60 Hz
// is 16.7 ms. The memory counter is the model's bytes per row; the table
// itself keeps nothing per row.
#include "bench/StepTimes.h"
#include "bench/WidgetBenchMain.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/containers/VeskDateFormat.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <numeric>
#include <vector>

namespace {
constexpr int kRows = 100'000;

// Transactions as a page would hold them: sorting reorders an index, not the rows.
class TransactionsModel : public VeskTableModel {
public:
    struct Row {
        qint64 height;
        QString txid;
        qint64 sats;
        qint64 time;
        quint64 txidKey; // the txid's first 16 hex digits: most comparisons end here
    };

    explicit TransactionsModel(int rows) {
        rows_.reserve(rows);
        order_.resize(rows);
        for (int i = 0; i < rows; ++i) {
            const quint64 h = quint64(i) * 0x9E3779B97F4A7C15ull;
            // 64 hex digits, spread like real transaction ids.
            QString txid;
            for (quint64 k = 1; k <= 4; ++k)
                txid += QString::number((h ^ (k * 0xBF58476D1CE4E5B9ull)) * 0x94D049BB133111EBull, 16)
                            .rightJustified(16, QLatin1Char('0'));
            rows_.push_back({800000 + (i * 7919) % rows, txid, qint64(h % 2100000000000000ull),
                             1700000000 + qint64((h >> 20) % 30000000), txid.left(16).toULongLong(nullptr, 16)});
        }
        std::iota(order_.begin(), order_.end(), 0);
    }

    QList<VeskTableHeaderCell> headers() const override {
        return {{QStringLiteral("Height"), Qt::AlignLeft, true, false},
                {QStringLiteral("Txid"), Qt::AlignLeft, true, false},
                {QStringLiteral("Amount"), Qt::AlignRight, true, false},
                {QStringLiteral("Time"), Qt::AlignLeft, true, false}};
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(order_.size());
    }
    QList<VeskTableCell> cells(int row, bool) const override {
        const Row &r = rows_[order_[std::size_t(row)]];
        VeskTableCell height;
        height.value = QString::number(r.height);
        VeskTableCell txid;
        txid.value = r.txid.left(12) + QStringLiteral("…");
        txid.copyValue = r.txid;
        txid.monospace = true;
        VeskTableCell amount;
        amount.value = QString::number(double(r.sats) / 1e8, 'f', 8);
        amount.alignment = Qt::AlignRight | Qt::AlignVCenter;
        VeskTableCell time;
        time.value = formatDate(QDateTime::fromSecsSinceEpoch(r.time), QLocale(QStringLiteral("en_US")));
        return {height, txid, amount, time};
    }
    QString rowId(int row) const override { return rows_[order_[std::size_t(row)]].txid; }
    void sort(int column, Qt::SortOrder order) override {
        emit layoutAboutToBeChanged();
        const bool asc = order == Qt::AscendingOrder;
        // The same column the other way round is the current order reversed.
        if (column == sortedColumn_ && asc != sortedAscending_) {
            std::reverse(order_.begin(), order_.end());
            sortedAscending_ = asc;
            emit layoutChanged();
            return;
        }
        sortedColumn_ = column;
        sortedAscending_ = asc;
        // Keys copied next to their row index: the sort then reads memory in order
        // instead of reaching into a row for every comparison. Txids sort by their
        // first 16 hex digits, the whole text only breaking a tie.
        auto key = [this, column](int i) -> quint64 {
            const Row &r = rows_[std::size_t(i)];
            switch (column) {
            case 1: return r.txidKey;
            case 2: return quint64(r.sats);
            case 3: return quint64(r.time);
            default: return quint64(r.height);
            }
        };
        std::vector<std::pair<quint64, int>> keyed(order_.size());
        for (std::size_t k = 0; k < order_.size(); ++k) keyed[k] = {key(order_[k]), order_[k]};
        std::stable_sort(keyed.begin(), keyed.end(), [this, asc, column](const auto &a, const auto &b) {
            const auto &x = asc ? a : b;
            const auto &y = asc ? b : a;
            if (x.first != y.first || column != 1) return x.first < y.first;
            return rows_[std::size_t(x.second)].txid < rows_[std::size_t(y.second)].txid;
        });
        for (std::size_t k = 0; k < keyed.size(); ++k) order_[k] = keyed[k].second;
        emit layoutChanged();
    }

private:
    std::vector<Row> rows_;
    std::vector<int> order_;
    int sortedColumn_ = -1;
    bool sortedAscending_ = true;
};

void BM_Table100kFirstPaint(benchmark::State &state) {
    TransactionsModel model(kRows);
    for (auto _ : state) {
        VeskTable table(&model);
        table.resize(1200, 800);
        table.show();
        QCoreApplication::processEvents();
        table.viewport()->repaint();
        benchmark::DoNotOptimize(table.columnWidths().size());
    }
}
BENCHMARK(BM_Table100kFirstPaint)->Unit(benchmark::kMillisecond);

void BM_Table100kScrollOnePage(benchmark::State &state) {
    TransactionsModel model(kRows);
    VeskTable table(&model);
    table.resize(1200, 800);
    table.show();
    QCoreApplication::processEvents();
    QScrollBar *bar = table.verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        value = (value + bar->pageStep()) % bar->maximum();
        bar->setValue(value);
        table.viewport()->repaint();
    }
}
BENCHMARK(BM_Table100kScrollOnePage)->Unit(benchmark::kMillisecond);

// A click on another column's header: the model sorts 100,000 rows by it.
void BM_Table100kSortByColumn(benchmark::State &state) {
    TransactionsModel model(kRows);
    VeskTable table(&model);
    table.resize(1200, 800);
    table.show();
    QCoreApplication::processEvents();
    const int column = int(state.range(0));
    const int other = column == 0 ? 3 : 0;
    for (auto _ : state) {
        state.PauseTiming();
        table.handleSort(other); // start from another order, untimed
        state.ResumeTiming();
        table.handleSort(column);
        table.viewport()->repaint();
    }
}
BENCHMARK(BM_Table100kSortByColumn)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// A second click on the sorted header: the same rows in the other direction.
void BM_Table100kFlipDirection(benchmark::State &state) {
    TransactionsModel model(kRows);
    VeskTable table(&model);
    table.resize(1200, 800);
    table.show();
    QCoreApplication::processEvents();
    table.handleSort(3);
    for (auto _ : state) {
        table.handleSort(3);
        table.viewport()->repaint();
    }
}
BENCHMARK(BM_Table100kFlipDirection)->Unit(benchmark::kMillisecond);

// Page Down from the first row to the last: each step moves the current row
// by a page, scrolls it into view and repaints. Every step must fit a frame;
// the step counters give the mean, p99 and slowest step.
void BM_Table100kPageDownThroughAllRows(benchmark::State &state) {
    TransactionsModel model(kRows);
    VeskTable table(&model);
    table.resize(1200, 800);
    table.show();
    QApplication::setActiveWindow(&table);
    QCoreApplication::processEvents();
    table.setFocus(Qt::BacktabFocusReason);
    StepTimes steps;
    for (auto _ : state) {
        table.setCurrentRow(0);
        while (table.currentRow() < kRows - 1) {
            steps.start();
            QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(&table, &down);
            table.viewport()->repaint();
            steps.stop();
        }
    }
    steps.report(state);
}
BENCHMARK(BM_Table100kPageDownThroughAllRows)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Table100kMemoryPerRow(benchmark::State &state) {
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto *model = new TransactionsModel(kRows);
        const size_t withModel = mallinfo2().uordblks;
        auto *table = new VeskTable(model);
        table->resize(1200, 800);
        table->show();
        QCoreApplication::processEvents();
        const size_t withTable = mallinfo2().uordblks;
        state.counters["model_bytes_per_row"] = double(withModel - before) / kRows;
        state.counters["table_bytes_total"] = double(withTable - withModel);
        delete table;
        delete model;
    }
}
BENCHMARK(BM_Table100kMemoryPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) {
    return runWidgetBenchmarks(argc, argv, [] { VeskTheme::application(); });
}
