/*
 * Holds the state of the Dutch auction tab: the search text, the open panel, the creation form and
 * its error. The auctions themselves belong to the provider; its change signal updates the open
 * details entry and is passed on to the listeners. Creating and bidding are coroutines that call
 * the node under a time limit and fetch the list again after success. Both may resume after this
 * object is gone, so they check a QPointer and isDisposed() before touching it.
 */
#include "app/pages/dutchauction/DutchAuctionViewModel.h"

#include "app/models/WholeNumber.h"
#include "app/providers/RidovuviProvider.h"
#include "core/interfaces/NotificationSink.h"
#include "core/interfaces/RidovuviRPC.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/utils/Async.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

// The notification sink may be missing, in which case tell() writes to the log instead.
DutchAuctionViewModel::DutchAuctionViewModel(QObject *parent)
    : BaseViewModel(parent), notifications_(locator().maybeGet<NotificationSink>()), rpc_(locator().get<RidovuviRPC>()),
      provider_(locator().get<RidovuviProvider>()), log_(Logger::fromLocator()) {
    // An auction that is no longer in the provider's list keeps its last known entry, so its panel
    // stays open with the old values.
    connect(provider_.get(), &ChangeNotifier::changed, this, [this] {
        // An open panel follows its row: the node's price and amount move.
        if (detailsAuction_)
            if (auto now = auctionById(detailsAuction_->id)) detailsAuction_ = std::move(*now);
        notifyListeners();
    });
    // Started after the signal is connected, so a change the fetch reports reaches the listeners.
    detach(provider_->fetch(), QStringLiteral("RidovuviProvider.fetch"));
}

void DutchAuctionViewModel::setSearchText(const QString &text) {
    if (text == searchText_) return;
    searchText_ = text;
    notifyListeners();
}

// The result is cached for one pair of list and query. Repeated calls return the same pointer,
// which lets the table's setRows() stop at once. The cache also holds the source list, so a new
// list cannot reuse its address and pass for the old one.
DutchAuctionList DutchAuctionViewModel::filteredAuctions() const {
    const QString query = searchText_.toLower();
    const DutchAuctionList &all = provider_->sharedAuctions();
    if (query.isEmpty()) return all;
    if (filtered_.rows && filtered_.from == all && filtered_.query == query) return filtered_.rows;
    std::vector<DutchAuctionEntry> out;
    for (const DutchAuctionEntry &a : *all) {
        // Both sides are lowered first: the query "AB" becomes "ab" and finds the id "xAb1". One
        // matching field is enough.
        if (a.id.toLower().contains(query) || a.baseAsset.toLower().contains(query) ||
            a.quoteAsset.toLower().contains(query) || a.status.toLower().contains(query))
            out.push_back(a);
    }
    filtered_ = {all, query, std::make_shared<const std::vector<DutchAuctionEntry>>(std::move(out))};
    return filtered_.rows;
}

bool DutchAuctionViewModel::isLoading() const { return provider_->isLoadingAuctions(); }

void DutchAuctionViewModel::openCreate() {
    panel_ = DutchAuctionPanel::create;
    notifyListeners();
}

void DutchAuctionViewModel::closePanel() {
    panel_ = DutchAuctionPanel::closed;
    // The form is left alone here: what was typed for a new auction outlasts closing the panel.
    detailsAuction_.reset();
    notifyListeners();
}

void DutchAuctionViewModel::showDetails(const DutchAuctionEntry &auction) {
    panel_ = DutchAuctionPanel::details;
    detailsAuction_ = auction;
    notifyListeners();
}

// Returns a copy, so the caller's entry stays valid when the provider replaces its list.
std::optional<DutchAuctionEntry> DutchAuctionViewModel::auctionById(const QString &id) const {
    for (const DutchAuctionEntry &a : provider_->auctions())
        if (a.id == id) return a;
    return std::nullopt;
}

void DutchAuctionViewModel::showDetailsById(const QString &id) {
    // An id that has left the list since the row was drawn opens nothing.
    if (const std::optional<DutchAuctionEntry> auction = auctionById(id)) showDetails(*auction);
}

// Gives parameters when both asset ids are non-empty and the five numbers parse, else nothing: one
// bad field fails the whole form. Spaces around a value do not count, so " 100 " reads as 100.
std::optional<DutchAuctionParams> DutchAuctionViewModel::parsedForm() const {
    const auto number = [](const QString &text) { return parseWholeNumber(text.trimmed()); };
    const QString baseAsset = form_.baseAsset.trimmed();
    const QString quoteAsset = form_.quoteAsset.trimmed();
    const std::optional<qint64> baseAmount = number(form_.baseAmount);
    const std::optional<qint64> startBlock = number(form_.startBlock);
    const std::optional<qint64> duration = number(form_.duration);
    const std::optional<qint64> initialPrice = number(form_.initialPrice);
    const std::optional<qint64> finalPrice = number(form_.finalPrice);
    if (baseAsset.isEmpty() || quoteAsset.isEmpty() || !baseAmount || !startBlock || !duration || !initialPrice ||
        !finalPrice)
        return std::nullopt;
    DutchAuctionParams params;
    params.startBlock = *startBlock;
    params.duration = *duration;
    params.baseAsset = baseAsset;
    params.baseAmount = *baseAmount;
    params.quoteAsset = quoteAsset;
    params.initialPrice = *initialPrice;
    params.finalPrice = *finalPrice;
    return params;
}

void DutchAuctionViewModel::editForm(QString Form::*field, const QString &text) {
    // A plain edit notifies nobody, as the field already shows the text; listeners hear of it when
    // it clears the form's error.
    if (form_.*field == text) return;
    form_.*field = text;
    // The form's own error goes once its cause is mended; the node's words stay until the next press.
    if (createError_ == QString::fromLatin1(kInvalidFormText) && parsedForm()) {
        createError_.reset();
        notifyListeners();
    }
}

QCoro::Task<void> DutchAuctionViewModel::createDutchAuction() {
    // One creation at a time: the flag is set further down before the first suspension, so a
    // second press ends here.
    if (isCreating_) co_return;
    createError_.reset();
    const std::optional<DutchAuctionParams> parsed = parsedForm();
    if (!parsed) {
        createError_ = QString::fromLatin1(kInvalidFormText);
        notifyListeners();
        co_return;
    }
    isCreating_ = true;
    notifyListeners();
    const DutchAuctionParams params = *parsed;
    // This object may be destroyed while the call is pending. The guard tells, and the local
    // copies of the services keep the rest of the coroutine from reaching them through it.
    QPointer<DutchAuctionViewModel> self(this);
    const auto rpc = rpc_;
    const auto provider = provider_;
    std::optional<QString> failure;
    try {
        const auto create = [rpc, params] { return rpc->dutchAuctionCreate(params); };
        const QString txid = co_await withTimeLimit(kTransactionLimitMs, QStringLiteral("DutchAuctionCreate"), create);
        // If the user has left the create panel meanwhile, there is no message and the form keeps
        // its texts. The auction is created either way, and the list is still fetched below.
        if (self && !self->isDisposed() && self->panel_ == DutchAuctionPanel::create) {
            self->tell(QStringLiteral("Dutch auction created successfully: ") + txid, false, QStringLiteral("Success"));
            self->form_ = Form();
            self->notifyListeners();
        }
        co_await provider->fetch();
    } catch (...) {
        // The text is just stored here; it goes into the model after the check below.
        failure = extractConnectException(std::current_exception());
    }
    // Checked again, because the object may also have gone during the fetch.
    if (!self || self->isDisposed()) co_return;
    if (failure) self->createError_ = failure;
    // Success and failure both end here, so the button leaves its loading state either way. After
    // a failed call the form keeps its values for another try.
    self->isCreating_ = false;
    self->notifyListeners();
}

// The id is taken by value because the coroutine outlives the dialog that started it. The outcome
// is told as a message, since no form is left to show an error in.
QCoro::Task<void> DutchAuctionViewModel::placeBid(QString auctionId, qint64 bidSize) {
    QPointer<DutchAuctionViewModel> self(this);
    const auto rpc = rpc_;
    const auto provider = provider_;
    try {
        const auto bid = [rpc, auctionId, bidSize] { return rpc->dutchAuctionBid(auctionId, bidSize); };
        const qint64 received = co_await withTimeLimit(kTransactionLimitMs, QStringLiteral("DutchAuctionBid"), bid);
        // With the view model gone, the bid stands but nobody is told, and the list is not fetched
        // from here.
        if (!self || self->isDisposed()) co_return;
        self->tell(QStringLiteral("Bid placed successfully. You will receive ") + QString::number(received) +
                       QStringLiteral(" base asset"),
                   false, QStringLiteral("Success"));
        co_await provider->fetch();
    } catch (...) {
        const QString text = extractConnectException(std::current_exception());
        if (!self || self->isDisposed()) co_return;
        self->tell(QStringLiteral("Failed to place bid: ") + text, true, QStringLiteral("Error"));
    }
}

void DutchAuctionViewModel::tell(const QString &message, bool failure, const QString &title) {
    if (notifications_) {
        notifications_->add(message, failure ? DialogType::error : DialogType::success, title);
        return;
    }
    // Without a sink the title is dropped and the message alone is logged, a failure as a warning.
    if (failure) log_->w(message);
    else log_->i(message);
}

void DutchAuctionViewModel::dispose() {
    // Disconnected before the base class is disposed, so a late change from the provider cannot
    // notify through a disposed model.
    disconnect(provider_.get(), nullptr, this, nullptr);
    BaseViewModel::dispose();
}
