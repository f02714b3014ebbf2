// The registry provider's change test over 10,000 registry entries and 1,000
// Dutch auctions, as every 10 s poll runs it: an unchanged fetch must cost
// well under a millisecond (the goal is 1 ms), and one changed entry at the
// end (the worst place) as much.
#include "app/providers/RidovuviProvider.h"

#include <benchmark/benchmark.h>

namespace {

// Builds 64 hex digits from four 16-digit words. The products wrap modulo 2^64, and both
// multipliers are odd, so two different seeds differ in each word. The padding keeps a word with
// leading zeros at full width.
QString hex64(quint64 seed) {
    QString out;
    for (quint64 k = 1; k <= 4; ++k)
        out +=
            QString::number((seed ^ (k * 0xBF58476D1CE4E5B9ull)) * 0x94D049BB133111EBull, 16).rightJustified(16, '0');
    return out;
}

// Fills the held side with fixed data, so each run compares the same content. The entries are read
// for the auctions, owned hashes and balances before they are moved away at the end.
RidovuviProvider::Snapshot heldState() {
    RidovuviProvider::Snapshot held;
    held.initialized = true;
    held.isLoadingAuctions = false;
    HashNameMap names;
    std::vector<VelmoraEntry> entries;
    for (int i = 0; i < 10'000; ++i) {
        VelmoraEntry e;
        e.sequenceId = i;
        e.hash = hex64(quint64(i) * 0x9E3779B97F4A7C15ull);
        // Every third index, 0 to 9,999, gets a name: 3,334 in all, each kept both in the entry
        // and in the mapping under its hash. This must come before the entry is moved into the
        // vector.
        if (i % 3 == 0) {
            e.plaintextName = QStringLiteral("asset-%1").arg(i);
            names.set(e.hash, HashMapping{*e.plaintextName});
        }
        e.details.commitment = hex64(quint64(i) + 7);
        if (i % 2) e.details.encryptionPubkey = QStringLiteral("enc1") + hex64(quint64(i) + 11).left(40);
        // The division keeps both octets in range: 9,995 gives 10.0.39.11.
        if (i % 5 == 0) e.details.socketAddrV4 = QStringLiteral("10.0.%1.%2:4000").arg(i / 256).arg(i % 256);
        entries.push_back(std::move(e));
    }
    std::vector<DutchAuctionEntry> auctions;
    for (int i = 0; i < 1'000; ++i) {
        DutchAuctionEntry a;
        a.id = hex64(quint64(i) + 99);
        a.baseAsset = entries[size_t(i)].hash;
        a.baseAmount = 1000 + i;
        a.initialPrice = 50'000;
        a.finalPrice = 1'000;
        a.startBlock = 100 + i;
        a.duration = 144;
        a.status = QStringLiteral("Active");
        a.currentPrice = 25'000;
        auctions.push_back(std::move(a));
    }
    held.auctions = std::make_shared<const std::vector<DutchAuctionEntry>>(std::move(auctions));
    held.hashNameMapping = HashNameMappingSetting(names);
    // Picks every seventh entry, up to index 1,393, so 200 distinct hashes are owned, with
    // balances from 0 to 199,000.
    for (int i = 0; i < 200; ++i) {
        held.ownedHashes.insert(entries[size_t(i * 7)].hash);
        held.balances.insert(entries[size_t(i * 7)].hash, i * 1000);
    }
    held.entries = std::make_shared<const std::vector<VelmoraEntry>>(std::move(entries));
    return held;
}

// A fresh copy of everything, as a fetch builds it from the node's answers;
// the client gives the registry and the auctions held for unchanged answers.
RidovuviProvider::Fetched fetchedCopy(const RidovuviProvider::Snapshot &held) {
    RidovuviProvider::Fetched f;
    f.entries = held.entries;
    f.auctions = held.auctions;
    f.hashNameMapping = HashNameMappingSetting(held.hashNameMapping.value());
    f.ownedHashes = held.ownedHashes;
    f.balances = held.balances;
    f.initialized = true;
    return f;
}

void BM_UnchangedFetch(benchmark::State &state) {
    const RidovuviProvider::Snapshot held = heldState();
    const RidovuviProvider::Fetched fetched = fetchedCopy(held);
    for (auto _ : state) benchmark::DoNotOptimize(RidovuviProvider::dataHasChanged(held, fetched));
    // Checked outside the timed loop: a test that wrongly found a change could stop early and
    // report a flattering time.
    if (RidovuviProvider::dataHasChanged(held, fetched)) state.SkipWithError("an unchanged fetch counted as changed");
}
BENCHMARK(BM_UnchangedFetch)->Unit(benchmark::kMicrosecond);

void BM_LastAuctionChanged(benchmark::State &state) {
    const RidovuviProvider::Snapshot held = heldState();
    RidovuviProvider::Fetched fetched = fetchedCopy(held);
    // Copies the vector because the held one is const and shared. Only element 999 differs, 24,999
    // against 25,000, so a front-to-back comparison passes 999 equal auctions first, and the new
    // pointer alone says nothing about the content.
    std::vector<DutchAuctionEntry> changed = *held.auctions;
    changed.back().currentPrice = 24'999;
    fetched.auctions = std::make_shared<const std::vector<DutchAuctionEntry>>(std::move(changed));
    for (auto _ : state) benchmark::DoNotOptimize(RidovuviProvider::dataHasChanged(held, fetched));
    if (!RidovuviProvider::dataHasChanged(held, fetched)) state.SkipWithError("a changed auction went unnoticed");
}
BENCHMARK(BM_LastAuctionChanged)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
