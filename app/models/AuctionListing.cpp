/*
 * Answers auction queries from data prepared per list. The constructor lower-cases the texts and
 * packs them into one UTF-8 buffer, ordered() sorts positions and remembers its last result, and
 * kept() walks that order, dropping what found() or the phase filter rejects. Results are
 * positions in the shared list, which is never modified. The remembered order is written from
 * const methods without a lock, so one instance must not be queried from two threads at once.
 */
#include "app/models/AuctionListing.h"

#include "app/models/AuctionRules.h"

#include <QStringMatcher>
#include <algorithm>
#include <cstring>

namespace {

bool admits(AuctionFilter filter, auction_rules::AuctionPhase phase) {
    using auction_rules::AuctionPhase;
    switch (filter) {
    case AuctionFilter::all: return true;
    case AuctionFilter::active: return phase == AuctionPhase::active;
    case AuctionFilter::ended: return phase == AuctionPhase::ended;
    case AuctionFilter::upcoming: return phase == AuctionPhase::upcoming;
    }
    return false;
}

// Both directions of an order share one key; descending() decides which way it is compared. Only
// the price keys depend on the height.
qint64 sortKey(AuctionSort sort, const DutchAuctionEntry &a, qint64 height) {
    switch (sort) {
    case AuctionSort::startBlockDesc:
    case AuctionSort::startBlockAsc: return a.startBlock;
    case AuctionSort::priceDesc:
    case AuctionSort::priceAsc: return auction_rules::priceAt(a, height);
    case AuctionSort::amountDesc:
    case AuctionSort::amountAsc: return a.baseAmount;
    }
    return 0;
}

bool descending(AuctionSort sort) {
    return sort == AuctionSort::startBlockDesc || sort == AuctionSort::priceDesc || sort == AuctionSort::amountDesc;
}

} // namespace

AuctionListing::AuctionListing() : auctions_(std::make_shared<const std::vector<DutchAuctionEntry>>()) {}

AuctionListing::AuctionListing(std::vector<DutchAuctionEntry> auctions)
    : AuctionListing(std::make_shared<const std::vector<DutchAuctionEntry>>(std::move(auctions))) {}

AuctionListing::AuctionListing(Auctions auctions) : auctions_(std::move(auctions)) {
    lowered_.reserve(auctions_->size());
    // One more than there are auctions, for the closing offset that lets found() read starts_[i +
    // 1] even for the last auction.
    starts_.reserve(auctions_->size() + 1);
    for (const DutchAuctionEntry &a : *auctions_) {
        lowered_.push_back({a.id.toLower(), a.baseAsset.toLower(), a.quoteAsset.toLower()});
        // An auction with the texts "ab", "c" and "d" fills 3 + 2 + 2 = 7 bytes, so if it is the
        // first, the next one starts at 7.
        starts_.push_back(bytes_.size());
        for (const QString &text : lowered_.back()) {
            bytes_ += text.toUtf8();
            bytes_ += '\0';
        }
    }
    starts_.push_back(bytes_.size());
}

std::vector<bool> AuctionListing::found(const QString &search) const {
    const size_t n = lowered_.size();
    std::vector<bool> found(n, false);
    // For a 0 character the unsigned subtraction wraps to a huge value, so such a query takes the
    // slower path; as bytes it could match the 0 that ends a text.
    const bool ascii = std::all_of(search.begin(), search.end(), [](QChar c) { return c.unicode() - 1u < 0x7Fu; });
    if (!ascii) {
        const QStringMatcher matcher(search, Qt::CaseSensitive);
        for (size_t i = 0; i < n; ++i)
            for (const QString &text : lowered_[i])
                if (matcher.indexIn(text) >= 0) found[i] = true;
        return found;
    }
    // An ASCII query can only match whole characters of UTF-8 text, and never
    // across two texts, which a 0 byte ends: one search runs through them all,
    // jumping to the next auction at each hit.
    const QByteArray needle = search.toLatin1();
    const char *text = bytes_.constData();
    size_t at = 0;
    const size_t end = size_t(bytes_.size());
    while (at < end) {
        const void *hit = memmem(text + at, end - at, needle.constData(), size_t(needle.size()));
        if (!hit) break;
        const size_t offset = size_t(static_cast<const char *>(hit) - text);
        // The last start not beyond the hit belongs to its auction: with starts 0, 7 and 15, a hit
        // at 9 makes upper_bound stop at index 2, so i is 1.
        const size_t i = size_t(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
        found[i] = true;
        at = starts_[i + 1];
    }
    return found;
}

const std::vector<int> &AuctionListing::ordered(AuctionSort sort, qint64 height) const {
    const bool byPrice = sort == AuctionSort::priceDesc || sort == AuctionSort::priceAsc;
    // A new height alone forces a new sort only for the price orders. The returned reference holds
    // until a call that sorts again replaces the stored order.
    if (ordered_ && ordered_->sort == sort && (!byPrice || ordered_->height == height)) return ordered_->positions;
    const std::vector<DutchAuctionEntry> &all = *auctions_;
    std::vector<std::pair<qint64, int>> keyed;
    keyed.reserve(all.size());
    for (int i = 0; i < int(all.size()); ++i) keyed.emplace_back(sortKey(sort, all[size_t(i)], height), i);
    const bool down = descending(sort);
    std::sort(keyed.begin(), keyed.end(), [down](const auto &x, const auto &y) {
        if (x.first != y.first) return down ? x.first > y.first : x.first < y.first;
        // Ties go by position in both directions, since std::sort alone does not keep equal
        // elements in place.
        return x.second < y.second;
    });
    std::vector<int> positions;
    positions.reserve(keyed.size());
    for (const auto &k : keyed) positions.push_back(k.second);
    ordered_ = Ordered{sort, height, std::move(positions)};
    return ordered_->positions;
}

std::vector<int> AuctionListing::kept(const Query &query) const {
    const std::vector<DutchAuctionEntry> &all = *auctions_;
    const QString search = query.search.toLower();
    const std::vector<int> &order = ordered(query.sort, query.height);
    if (search.isEmpty() && query.filter == AuctionFilter::all) return order;
    // Left empty without a search; the loop tests the search first and so never indexes an empty
    // vector.
    const std::vector<bool> matches = search.isEmpty() ? std::vector<bool>() : found(search);
    std::vector<int> kept;
    kept.reserve(order.size());
    for (const int i : order) {
        if (!search.isEmpty() && !matches[size_t(i)]) continue;
        // The phase is worked out only for auctions that passed the search, and not at all when
        // the filter admits everything.
        if (query.filter == AuctionFilter::all ||
            admits(query.filter, auction_rules::phaseAt(all[size_t(i)], query.height)))
            kept.push_back(i);
    }
    return kept;
}

std::vector<DutchAuctionEntry> AuctionListing::keptAuctions(const Query &query) const {
    std::vector<DutchAuctionEntry> out;
    const std::vector<int> order = kept(query);
    out.reserve(order.size());
    for (const int i : order) out.push_back((*auctions_)[size_t(i)]);
    return out;
}
