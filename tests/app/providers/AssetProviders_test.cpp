// The asset analytics, favourites and price-alert providers against the
// stand-in node over loopback, on the fake clock: which pool states a round
// asks for and in what order, that a slow round is never doubled, that an
// alert fires once per crossing, and that a stored list with an unreadable
// element keeps what reads and sets the text aside before replacing it.
#include "app/models/AuctionRules.h"
#include "app/providers/AssetAnalyticsProvider.h"
#include "app/providers/FavoritesProvider.h"
#include "app/providers/PriceAlertProvider.h"
#include "core/utils/Async.h"
#include "tests/app/providers/AssetStandinTest.h"
#include "tests/support/MemoryStore.h"

namespace {

using Json = StandinDaemon::Json;

class AssetProvidersTest : public AssetStandinTest {
protected:
    AssetAnalyticsProvider &analytics() { return *locator().get<AssetAnalyticsProvider>(); }
    void roundDone() {
        ASSERT_TRUE(pollUntil([&] { return !analytics().isFetching(); }, 20000));
    }
    std::vector<std::pair<std::string, std::string>> poolRequests() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const Json &call : daemon.calls("GetAmmPoolState"))
            out.emplace_back(call["payload"].value("asset0", ""), call["payload"].value("asset1", ""));
        return out;
    }
    PriceAlert alert(const QString &auctionId, qint64 target, bool below = true, bool enabled = true) {
        PriceAlert a;
        a.auctionId = auctionId;
        a.assetId = QStringLiteral("btc");
        a.targetPrice = target;
        a.alertWhenBelow = below;
        a.enabled = enabled;
        a.createdAt = *IsoDateTime::parse(QStringLiteral("2026-12-15T07:00:00.000"));
        return a;
    }
    QStringList storedAlertIds() {
        QStringList ids;
        for (const Json &a : stored("price_alerts")) ids << QString::fromStdString(a["auctionId"].get<std::string>());
        return ids;
    }
};

} // namespace

TEST_F(AssetProvidersTest, AnalyticsAsksEveryPoolInOrderAndKeepsOnlyPoolsWithLiquidity) {
    const QString h0 = grant("alpha", 7), h1 = grant("beta", 8), h2 = grant("gamma", 9);
    daemon.post("/state/amm/pool",
                {{"asset0", "btc"}, {"asset1", h0.toStdString()}, {"reserve0", 100}, {"reserve1", 200}});
    daemon.post("/state/amm/pool",
                {{"asset0", "btc"}, {"asset1", h1.toStdString()}, {"reserve0", 5}, {"reserve1", 6}, {"lpTokens", 0}});
    daemon.post("/state/amm/pool",
                {{"asset0", h1.toStdString()}, {"asset1", h2.toStdString()}, {"reserve0", 30}, {"reserve1", 40}});
    daemon.post("/state/amm/pool", {{"asset0", h0.toStdString()},
                                    {"asset1", h2.toStdString()},
                                    {"reserve0", 1},
                                    {"reserve1", 2},
                                    {"lpTokens", 0}});
    clearCalls();

    analytics();
    roundDone();
    const std::string b = "btc", s0 = h0.toStdString(), s1 = h1.toStdString(), s2 = h2.toStdString();
    const std::vector<std::pair<std::string, std::string>> expected = {{b, s0},  {b, s1},  {b, s2},
                                                                       {s0, s1}, {s0, s2}, {s1, s2}};
    EXPECT_EQ(poolRequests(), expected);
    EXPECT_EQ(analytics().pools(), (std::vector<PoolAnalytics>{{"btc", h0, 100, 200}, {h1, h2, 30, 40}}));
    EXPECT_FALSE(analytics().poolsError());

    ASSERT_EQ(analytics().holdings().size(), 4u);
    EXPECT_EQ(analytics().holdings()[0].name, "BTC (Native)");
    EXPECT_TRUE(analytics().holdings()[0].isBtc());
    EXPECT_EQ(analytics().holdings()[0].amount, analytics().availableSats() + analytics().pendingSats());
    EXPECT_GT(analytics().availableSats(), 0);
    QList<qint64> amounts;
    for (size_t i = 1; i < 4; ++i) amounts << analytics().holdings()[i].amount;
    EXPECT_EQ(amounts, QList<qint64>({7, 8, 9}));

    // A balance fault is kept as text; the holdings stay as they were.
    daemon.post("/faults", {{"method", "GetBalance"}, {"error", {{"code", "internal"}, {"message", "wallet busy"}}}});
    awaitTask(analytics().fetch());
    ASSERT_TRUE(analytics().holdingsError());
    EXPECT_TRUE(analytics().holdingsError()->contains("wallet busy")) << analytics().holdingsError()->toStdString();
    EXPECT_EQ(analytics().holdings().size(), 4u);
}

TEST_F(AssetProvidersTest, TheFirstRoundStartsOnTheTurnAfterTheProviderIsMade) {
    // Made and disposed in one turn (a page opened and closed at once): it
    // never called the node.
    analytics().dispose();
    EXPECT_TRUE(analytics().isFetching()) << "due, not yet started";
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    awaitTask(registry().fetch());
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(callCount("GetBalance"), 0);
    EXPECT_EQ(callCount("GetAmmPoolState"), 0);
}

TEST_F(AssetProvidersTest, ASlowRoundIsNeverDoubledByTheTimerAndEndsByTheCallLimits) {
    // 4 + 6 pool calls: at 10 s each the round outlasts two ticks.
    for (const char *name : {"alpha", "beta", "gamma", "delta"}) grant(name, 1);
    Environment::overrideInTest(false);
    FakeClock clock;
    ASSERT_TRUE(pollUntil([&] { return !registry().isFetching(); }));
    clearCalls();
    daemon.post("/faults", {{"method", "GetAmmPoolState"}, {"delayMs", 60'000}});
    analytics();
    ASSERT_TRUE(pollUntil([&] { return callCount("GetAmmPoolState") == 1; }));
    // Past two ticks: the pool calls give up one after another at their limit,
    // and the timer's ticks find the round still running.
    advance(clock, 2 * AssetAnalyticsProvider::kRefreshIntervalMs + 500, 500);
    EXPECT_EQ(callCount("GetBalance"), 1);
    daemon.control("DELETE", "/faults");
    advance(clock, AssetAnalyticsProvider::kCallLimitMs, 500);
    roundDone();
    EXPECT_EQ(callCount("GetBalance"), 1);
    EXPECT_EQ(callCount("GetAmmPoolState"), 10);
    advance(clock, AssetAnalyticsProvider::kRefreshIntervalMs, 500);
    ASSERT_TRUE(pollUntil([&] { return callCount("GetBalance") == 2; }));
}

TEST_F(AssetProvidersTest, AuctionFilterAndSortAtAHeight) {
    auto &a = analytics();
    roundDone();
    const auto auction = [](const char *id, qint64 start, qint64 duration, qint64 p0, qint64 p1, qint64 amount) {
        DutchAuctionEntry e;
        e.id = QString::fromLatin1(id);
        e.baseAsset = QStringLiteral("Base") + e.id;
        e.quoteAsset = QStringLiteral("btc");
        e.startBlock = start;
        e.duration = duration;
        e.initialPrice = p0;
        e.finalPrice = p1;
        e.baseAmount = amount;
        return e;
    };
    const qint64 max = std::numeric_limits<qint64>::max();
    // At h = 100: starts now (active), ended at h, upcoming, active rising,
    // and one near 2^63 whose end saturates (active).
    const std::vector<DutchAuctionEntry> list = {
        auction("now", 100, 10, 1000, 500, 5), auction("gone", 90, 10, 400, 300, 50),
        auction("later", 101, 5, 700, 100, 20), auction("rise", 99, 3, 100, 200, 1),
        auction("huge", 0, max, max, 0, max)};
    const auto ids = [&](AuctionFilter f, AuctionSort s, const QString &q = {}) {
        a.setAuctionFilter(f);
        a.setAuctionSort(s);
        a.setAuctionSearchQuery(q);
        QStringList out;
        for (const DutchAuctionEntry &e : a.getFilteredAuctions(list, 100)) out << e.id;
        return out;
    };
    struct Case {
        AuctionFilter filter;
        AuctionSort sort;
        QString query;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {AuctionFilter::all, AuctionSort::startBlockDesc, {}, {"later", "now", "rise", "gone", "huge"}},
        {AuctionFilter::all, AuctionSort::startBlockAsc, {}, {"huge", "gone", "rise", "now", "later"}},
        {AuctionFilter::active, AuctionSort::startBlockAsc, {}, {"huge", "rise", "now"}},
        {AuctionFilter::ended, AuctionSort::startBlockAsc, {}, {"gone"}},
        {AuctionFilter::upcoming, AuctionSort::startBlockAsc, {}, {"later"}},
        // Prices at 100: now 1000 (its start), gone 300 (final), later 700
        // (initial), rise 133, huge max - ((100 * max) / max) = max - 100.
        {AuctionFilter::all, AuctionSort::priceAsc, {}, {"rise", "gone", "later", "now", "huge"}},
        {AuctionFilter::all, AuctionSort::priceDesc, {}, {"huge", "now", "later", "gone", "rise"}},
        {AuctionFilter::all, AuctionSort::amountDesc, {}, {"huge", "gone", "later", "now", "rise"}},
        {AuctionFilter::all, AuctionSort::amountAsc, {}, {"rise", "now", "later", "gone", "huge"}},
        // Id, base or quote, any case; never the status.
        {AuctionFilter::all, AuctionSort::startBlockAsc, QStringLiteral("BASEN"), {"now"}},
        {AuctionFilter::all, AuctionSort::startBlockAsc, QStringLiteral("active"), {}},
        {AuctionFilter::active, AuctionSort::startBlockAsc, QStringLiteral("BTC"), {"huge", "rise", "now"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(c.filter, c.sort, c.query), c.expected)
            << int(c.filter) << " " << int(c.sort) << " " << c.query.toStdString();
    EXPECT_EQ(auction_rules::priceAt(list[4], 100), max - 100);

    VelmoraEntry named;
    named.hash = QStringLiteral("abcdef");
    named.plaintextName = QStringLiteral("Gold Bar");
    VelmoraEntry unnamed;
    unnamed.hash = QStringLiteral("GOLD99");
    const std::vector<VelmoraEntry> entries = {named, unnamed};
    for (const auto &[query, count] :
         std::vector<std::pair<QString, size_t>>{{"", 2}, {"gold", 2}, {"BAR", 1}, {"cde", 1}, {"x", 0}}) {
        a.setAssetSearchQuery(query);
        EXPECT_EQ(a.getFilteredAssets(entries).size(), count) << query.toStdString();
    }
}

// The asset search compares lower-cased texts, never case-folded ones: the
// cases are those where the two part ways (and sharp s, where they agree).
TEST(AssetSearch, ComparesLowerCasedHashesAndNamesNotCaseFoldedOnes) {
    const auto entry = [](const char *hash, std::optional<QString> name) {
        VelmoraEntry e;
        e.hash = QString::fromUtf8(hash);
        e.plaintextName = std::move(name);
        return e;
    };
    const std::vector<VelmoraEntry> entries = {
        entry("aa11", QStringLiteral("\u00B5 coin")),  // micro sign
        entry("bb22", QStringLiteral("\u03BC coin")),  // Greek small mu
        entry("cc33", QStringLiteral("Stra\u00DFe")),  // sharp s
        entry("dd44", QStringLiteral("\u03C2 final")), // final sigma
        entry("ee55", QStringLiteral("\u017Fhort")),   // long s
        entry("ff66-\u0130", std::nullopt),            // dotted capital I in a hash
        entry("9999", QStringLiteral("\u03D0eta")),    // curled beta
    };
    const struct {
        const char *query;
        QStringList hashes;
    } cases[] = {
        {"\u00B5", {"aa11"}},      // folding: also the mu
        {"\u03BC", {"bb22"}},      // folding: also the micro sign
        {"\u039C", {"bb22"}},      // capital mu lower-cases to mu only
        {"\u00DF", {"cc33"}},      // sharp s: both ways the same
        {"STRA\u1E9EE", {"cc33"}}, // capital sharp s lower-cases to sharp s
        {"ss", {}},                // never a sharp s
        {"\u03C3", {}},            // folding: also the final sigma
        {"\u03A3", {}},            // capital sigma lower-cases to the middle form
        {"\u03C2", {"dd44"}},
        {"s", {"cc33"}}, // folding: the long s too
        {"SHORT", {}},
        {"\u017F", {"ee55"}},
        {"6-i", {"ff66-\u0130"}}, // lower-casing gives an i and a dot; folding keeps it
        {"\u03B2", {}},           // folding: also the curled beta
        {"AA11", {"aa11"}},
        {"COIN", {"aa11", "bb22"}},
    };
    for (const auto &c : cases) {
        QStringList hashes;
        for (const VelmoraEntry &e : AssetAnalyticsProvider::filterAssets(entries, QString::fromUtf8(c.query)))
            hashes << e.hash;
        EXPECT_EQ(hashes, c.hashes) << c.query;
    }
}

TEST_F(AssetProvidersTest, FavouritesToggleStoreInOrderAndSetAsideWhatDidNotRead) {
    storeText("favorite_assets", R"(["a",5,"b"])");
    auto &favorites = *locator().get<FavoritesProvider>();
    ASSERT_TRUE(pollUntil([&] { return favorites.isLoaded(); }));
    EXPECT_EQ(favorites.favorites(), QStringList({"a", "b"}));
    awaitTask(favorites.toggleFavorite("a"));
    EXPECT_EQ(stored("favorite_assets_unreadable"), Json::parse(R"(["a",5,"b"])"));
    EXPECT_EQ(stored("favorite_assets"), Json::parse(R"(["b"])"));
    EXPECT_TRUE(log.has(Logger::Level::Warning, "The stored \"favorite_assets\" did not read whole"))
        << log.lines().join('\n').toStdString();
    awaitTask(favorites.toggleFavorite("a"));
    EXPECT_EQ(stored("favorite_assets"), Json::parse(R"(["b","a"])"));
    EXPECT_TRUE(favorites.isFavorite("a"));
    EXPECT_FALSE(favorites.isFavorite("A"));

    // A stored non-array: no favourites, and it too is kept before the first write.
    locator().unregister<FavoritesProvider>();
    storeText("favorite_assets", R"({"a":1})");
    awaitTask(RidovuviModule().registerChainProviders(locator()));
    auto &fresh = *locator().get<FavoritesProvider>();
    ASSERT_TRUE(pollUntil([&] { return fresh.isLoaded(); }));
    EXPECT_TRUE(fresh.favorites().isEmpty());
    awaitTask(fresh.toggleFavorite("c"));
    EXPECT_EQ(stored("favorite_assets_unreadable"), Json::parse(R"({"a":1})"));
    EXPECT_EQ(stored("favorite_assets"), Json::parse(R"(["c"])"));
}

TEST_F(AssetProvidersTest, AlertsFireOncePerCrossingAndEndedOnesGoSilently) {
    FakeClock clock;
    const qint64 h = height();
    // At h + 5 the falling auction's price is exactly 1000.
    addAuction("falling-auction-1", h, 10, 2000, 0);
    addAuction("upcoming-auction", h + 100, 10, 2000, 0);
    addAuction("ended-enabled", h - 20, 5, 10, 5);
    addAuction("ended-disabled", h - 20, 5, 10, 5);
    // One element that does not read, between the others.
    QString text = QStringLiteral("[");
    for (const PriceAlert &a :
         {alert("falling-auction-1", 1000), alert("falling-auction-1", 10, false, false),
          alert("upcoming-auction", 5000), alert("ended-enabled", 1), alert("ended-disabled", 1, true, false)})
        text += QString::fromStdString(a.toJson().dump()) + QLatin1Char(',');
    text += QStringLiteral(R"({"auctionId":"broken"}])");
    storeText("price_alerts", text);
    registryFetched();

    auto &alerts = *locator().get<PriceAlertProvider>();
    ASSERT_TRUE(pollUntil([&] { return alerts.isLoaded(); }));
    EXPECT_EQ(alerts.alerts().size(), 5);
    EXPECT_TRUE(alerts.hasAlertForAuction("falling-auction-1"));
    EXPECT_EQ(alerts.getAlertsForAuction("falling-auction-1").size(), 2);

    mine(4);
    registryFetched();
    clearCallsWhenSettled([&] { return !alerts.isChecking(); });
    clock.advance(PriceAlertProvider::kCheckIntervalMs);
    ASSERT_TRUE(pollUntil([&] { return callCount("GetBlockCount") == 1 && !alerts.isChecking(); }));
    settle(50);
    // Price 1200: nothing fires; the enabled alert of the ended auction goes silently.
    EXPECT_TRUE(notes->lines.isEmpty()) << notes->lines.join('\n').toStdString();
    EXPECT_EQ(storedAlertIds(),
              QStringList({"falling-auction-1", "falling-auction-1", "upcoming-auction", "ended-disabled"}));
    EXPECT_EQ(stored("price_alerts_unreadable").size(), 6u) << "the text with the unreadable element was kept";

    // The price reaches 1000. Two ticks while the block count answers slowly:
    // the second finds the first still running and is dropped.
    mine(1);
    registryFetched();
    clearCallsWhenSettled([&] { return !alerts.isChecking(); });
    daemon.post("/faults", {{"method", "GetBlockCount"}, {"delayMs", 300}, {"times", 1}});
    detach(alerts.checkAlerts());
    ASSERT_TRUE(alerts.isChecking());
    detach(alerts.checkAlerts());
    ASSERT_TRUE(pollUntil([&] { return !alerts.isChecking(); }, 10000));
    EXPECT_EQ(callCount("GetBlockCount"), 1);
    // Later ticks find nothing to fire.
    for (int i = 0; i < 2; ++i) {
        clock.advance(PriceAlertProvider::kCheckIntervalMs);
        ASSERT_TRUE(pollUntil([&] { return !alerts.isChecking(); }, 10000));
    }
    EXPECT_EQ(callCount("GetBlockCount"), 3);
    EXPECT_EQ(notes->lines, QStringList({"info Price Alert Triggered: Auction falling-auct... price is now 1000 sats "
                                         "(target: below 1000)"}));
    // Both alerts of that auction are gone, the upcoming one stays, the disabled ended one too.
    EXPECT_EQ(storedAlertIds(), QStringList({"upcoming-auction", "ended-disabled"}));
    EXPECT_EQ(alerts.currentHeight(), h + 5);
}

TEST_F(AssetProvidersTest, AFailedRemovalIsWrittenAgainAtTheNextCheckAndTheAlertNeverReturns) {
    FakeClock clock;
    auto memory = std::make_shared<MemoryStore>();
    locator().unregister<ClientSettings>();
    locator().registerSingleton<ClientSettings>(std::make_shared<ClientSettings>(memory, log.logger()));
    const qint64 h = height();
    addAuction("short-id", h - 1, 4, 100, 100);
    auto &alerts = *locator().get<PriceAlertProvider>();
    ASSERT_TRUE(pollUntil([&] { return alerts.isLoaded(); }));
    awaitTask(alerts.addAlert(alert("short-id", 100, false)));
    registryFetched();
    const auto storedIds = [&] {
        QStringList ids;
        for (const Json &a : Json::parse(memory->value("price_alerts").value_or("[]").toStdString()))
            ids << QString::fromStdString(a["auctionId"].get<std::string>());
        return ids;
    };
    memory->failWritesWith = QStringLiteral("disk full");
    memory->failingWrites = 1;
    clearCallsWhenSettled([&] { return !alerts.isChecking(); });
    clock.advance(PriceAlertProvider::kCheckIntervalMs);
    ASSERT_TRUE(pollUntil([&] { return callCount("GetBlockCount") == 1 && !alerts.isChecking(); }));
    EXPECT_EQ(notes->lines,
              QStringList({"info Price Alert Triggered: Auction short-id... price is now 100 sats (target: "
                           "above 100)"}));
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_EQ(storedIds(), QStringList({"short-id"}));
    EXPECT_TRUE(log.has(Logger::Level::Warning, "PriceAlertProvider: could not store the alerts"));
    clock.advance(PriceAlertProvider::kCheckIntervalMs);
    ASSERT_TRUE(pollUntil([&] { return callCount("GetBlockCount") == 2 && !alerts.isChecking(); }));
    EXPECT_TRUE(storedIds().isEmpty());
    EXPECT_EQ(notes->lines.size(), 1);
}
