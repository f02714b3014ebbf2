// The block explorer at scale: the block strip with 10,000 loaded blocks (a
// redraw, 20 older blocks appended, a scroll), the detail panels of a block
// with 10,000 activities, an address with 10,000 transactions and a
// transaction with 10,000 coins (built, laid out and painted), and the
// change test of an unchanged overview with 1,000 activities. One frame at
// 60 Hz is 16.7 ms.
#include "bench/WidgetBenchMain.h"
#include "ui/pages/chainexplorer/BlockStrip.h"
#include "ui/pages/chainexplorer/ExplorerModel.h"
#include "ui/pages/chainexplorer/ExplorerPanels.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/containers/VeskSidePanel.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <vector>

using namespace explorer::v1;

namespace {

// Four 16-digit chunks make 64 hex characters. The same seed gives the same text on every run, so
// runs are comparable, and since the multiplier is odd, two different seeds differ in every chunk.
// Prefixes cut from the result therefore stay distinct too.
std::string hex64(quint64 seed) {
    std::string out;
    for (int k = 1; k <= 4; ++k) {
        // 16 digits and the terminating null.
        char part[17];
        std::snprintf(part, sizeof part, "%016llx",
                      static_cast<unsigned long long>((seed ^ (k * 0xBF58476D1CE4E5B9ull)) * 0x94D049BB133111EBull));
        out += part;
    }
    return out;
}

// Fields follow from the height alone: times lie 600 s apart, so a higher block is later, and
// every fifth height (20000, 19995, ...) carries one deposit of 25,000 sats while the others carry
// none.
Block makeBlock(quint32 height) {
    Block b;
    b.set_height(height);
    b.set_hash(hex64(height));
    b.set_mainchain_hash(hex64(height + 7));
    b.set_mainchain_height(height + 800000);
    b.set_block_time(1'765'000'000 + qint64(height) * 600);
    b.set_tx_count(3);
    b.set_value_sats(120000);
    b.set_value_known(true);
    b.set_deposit_count(height % 5 == 0 ? 1 : 0);
    b.set_deposit_value_sats(height % 5 == 0 ? 25000 : 0);
    return b;
}

// Newest first: index 0 has height 20000 and, with 10,000 blocks, index 9,999 has height 10001.
// The vector is public so that a benchmark can grow it in place; blockAt() returns a reference
// into it, which a push_back may invalidate.
class Blocks : public ExplorerBlockSource {
public:
    explicit Blocks(int count) {
        for (int i = 0; i < count; ++i) blocks.push_back(makeBlock(quint32(20000 - i)));
    }
    int blockCount() const override { return int(blocks.size()); }
    const Block &blockAt(int index) const override { return blocks[std::size_t(index)]; }
    Mempool mempool() const override { return Mempool(); }
    std::vector<Block> blocks;
};

// A strip as wide as a window's chain view, laid out and on screen.
void show(BlockStrip &strip) {
    strip.resize(1200, 200);
    strip.show();
    // Delivers the events of showing the strip now, so that the first layout does not fall into
    // the timed loop.
    QCoreApplication::processEvents();
}

void BM_StripRedrawWith10kBlocks(benchmark::State &state) {
    Blocks source(10'000);
    BlockStrip strip(source, {});
    show(strip);
    for (auto _ : state) {
        strip.refresh();
        // repaint() paints before it returns; update() would only schedule a paint, which the loop
        // would then not measure.
        strip.viewport()->repaint();
    }
}
BENCHMARK(BM_StripRedrawWith10kBlocks)->Unit(benchmark::kMillisecond);

void BM_StripAppend20OlderBlocks(benchmark::State &state) {
    Blocks source(10'000);
    BlockStrip strip(source, {});
    show(strip);
    for (auto _ : state) {
        state.PauseTiming();
        // Keeps the strip near its nominal size however many iterations run: after 101 rounds it
        // holds 12,020 blocks and is cut back, untimed, to 10,000.
        if (source.blocks.size() > 12'000) source.blocks.resize(10'000);
        state.ResumeTiming();
        // Read before the loop, because each push_back changes back(). From a lowest height of
        // 10001 the new blocks are 10000 down to 9981.
        const quint32 lowest = source.blocks.back().height();
        for (quint32 i = 1; i <= 20; ++i) source.blocks.push_back(makeBlock(lowest - i));
        strip.refresh();
        strip.viewport()->repaint();
    }
}
BENCHMARK(BM_StripAppend20OlderBlocks)->Unit(benchmark::kMillisecond);

void BM_StripScrollOnePage(benchmark::State &state) {
    Blocks source(10'000);
    BlockStrip strip(source, {});
    show(strip);
    int value = 0;
    for (auto _ : state) {
        // Steps by the width given in show() and wraps round: with a maximum of 5000 the positions
        // run 1200, 2400, 3600, 4800, 1000. The lower bound of 1 avoids a modulo by zero when
        // there is nothing to scroll.
        value = (value + 1200) % std::max(1, strip.scrollMaximum());
        strip.scrollTo(value);
        strip.viewport()->repaint();
    }
}
BENCHMARK(BM_StripScrollOnePage)->Unit(benchmark::kMillisecond);

// Builds the panel, lays it out in a 380 x 800 side column and paints it.
void showPanel(VeskSidePanel *panel) {
    panel->resize(380, 800);
    panel->show();
    QCoreApplication::processEvents();
    panel->repaint();
    // Takes ownership of the panel, so each iteration starts from a new one; the destruction
    // counts in the measured time.
    delete panel;
}

void BM_BlockPanelWith10kActivities(benchmark::State &state) {
    GetBlockResponse answer;
    *answer.mutable_block() = makeBlock(100);
    for (int i = 0; i < 10'000; ++i) {
        Activity *a = answer.add_activity();
        // 1,000 deposits among 9,000 transfers.
        a->set_kind(i % 10 == 0 ? KIND_DEPOSIT : KIND_TRANSFER);
        a->set_id(hex64(quint64(i)));
        a->set_value_sats(1000 + i);
        a->set_address(hex64(quint64(i) + 3).substr(0, 40));
    }
    for (auto _ : state) showPanel(ExplorerPanels::block(answer, {}));
}
BENCHMARK(BM_BlockPanelWith10kActivities)->Unit(benchmark::kMillisecond);

void BM_AddressPanelWith10kTransactions(benchmark::State &state) {
    GetAddressResponse answer;
    answer.set_address(hex64(1).substr(0, 40));
    for (int i = 0; i < 10'000; ++i) {
        Transaction *t = answer.add_transactions();
        t->set_txid(hex64(quint64(i)));
        t->set_fee_sats(100);
        // Every third transaction is unconfirmed, 3,334 in all, so the list mixes both states.
        t->set_confirmed(i % 3 != 0);
        t->set_block_height(quint32(i));
        t->add_outputs()->set_value_sats(1000);
    }
    for (auto _ : state) showPanel(ExplorerPanels::address(answer, {}));
}
BENCHMARK(BM_AddressPanelWith10kTransactions)->Unit(benchmark::kMillisecond);

void BM_TransactionPanelWith10kCoins(benchmark::State &state) {
    Transaction t;
    t.set_txid(hex64(9));
    t.set_confirmed(true);
    for (int i = 0; i < 10'000; ++i) {
        Coin *c = i < 5000 ? t.add_inputs() : t.add_outputs();
        c->set_address(hex64(quint64(i)).substr(0, 40));
        c->set_value_sats(1000 + i);
        // Gives 1,429 coins the withdrawal fields, 715 of them inputs and 714 outputs.
        if (i % 7 == 0) {
            c->set_content_type("withdrawal");
            c->set_main_address("tb1q" + hex64(quint64(i)).substr(0, 38));
            c->set_main_fee_sats(700);
        }
    }
    for (auto _ : state) showPanel(ExplorerPanels::transaction(t, {}));
}
BENCHMARK(BM_TransactionPanelWith10kCoins)->Unit(benchmark::kMillisecond);

void BM_ChangeTestOfAnUnchangedOverview(benchmark::State &state) {
    GetOverviewResponse overview;
    for (int i = 0; i < 10; ++i) *overview.add_blocks() = makeBlock(quint32(100 - i));
    for (int i = 0; i < 1000; ++i) {
        Activity *a = overview.add_recent();
        a->set_id(hex64(quint64(i)));
        a->set_value_sats(1000 + i);
        a->set_confirmed(true);
        a->set_block_height(quint32(i));
        a->set_address(hex64(quint64(i) + 1).substr(0, 40));
    }
    const std::string stored = explorerChangeKey(overview);
    const GetOverviewResponse again = overview;
    // Times building the key as well as comparing it; equal keys have to be compared to their last
    // character. DoNotOptimize keeps the unused result from being dropped.
    for (auto _ : state) benchmark::DoNotOptimize(explorerChangeKey(again) == stored);
}
BENCHMARK(BM_ChangeTestOfAnUnchangedOverview)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    // No QApplication exists yet here, so the theme call is handed over as a callback instead of
    // being made directly.
    return runWidgetBenchmarks(argc, argv, [] { VeskTheme::application(); });
}
