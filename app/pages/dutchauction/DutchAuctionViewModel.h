#pragma once

#include "core/classes/BaseViewModel.h"
#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"
#include "core/rpcs/ridovuvi/DutchAuctionParams.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

#include <memory>
#include <optional>
#include <vector>

class Logger;
class NotificationSink;
class RidovuviProvider;
class RidovuviRPC;

// Which side panel of the Dutch auction page is shown.
enum class DutchAuctionPanel { closed, details, create };

// The Dutch auction page's state: the auctions the node reports (searched),
// the side panel, the creation form and the bids. The form's texts live here
// (the page writes every edit in), so a success can clear them and a failure
// keeps them.
class DutchAuctionViewModel : public BaseViewModel {
    Q_OBJECT
public:
    // Creating and bidding make a transaction on the node.
    static constexpr int kTransactionLimitMs = 60'000;
    static constexpr const char *kInvalidFormText = "All fields are required and must be valid numbers";

    // The creation form, as typed.
    struct Form {
        QString baseAsset;
        QString quoteAsset;
        QString baseAmount;
        QString startBlock;
        QString duration;
        QString initialPrice;
        QString finalPrice;
        bool operator==(const Form &) const = default;
    };

    explicit DutchAuctionViewModel(QObject *parent = nullptr);

    const QString &searchText() const { return searchText_; }
    void setSearchText(const QString &text);
    // The node's auctions whose id, assets or status contain the search
    // (case ignored), in the node's order: the provider's very list without
    // a search, and the same list again until the auctions or the search
    // change, so that the table knows an unchanged one by its address.
    DutchAuctionList filteredAuctions() const;
    bool isLoading() const;

    DutchAuctionPanel panel() const { return panel_; }
    const std::optional<DutchAuctionEntry> &detailsAuction() const { return detailsAuction_; }
    void openCreate();
    void closePanel();
    void showDetails(const DutchAuctionEntry &auction);
    // The auction of that id in the list shown, if any.
    void showDetailsById(const QString &id);
    std::optional<DutchAuctionEntry> auctionById(const QString &id) const;

    const Form &form() const { return form_; }
    // Every edit of a form field; only the form's own error going away
    // needs a redraw.
    void editForm(QString Form::*field, const QString &text);
    bool isCreating() const { return isCreating_; }
    const std::optional<QString> &createError() const { return createError_; }
    QCoro::Task<void> createDutchAuction();
    QCoro::Task<void> placeBid(QString auctionId, qint64 bidSize);

    void dispose() override;

private:
    // The form's values, when every field is there and each number whole.
    std::optional<DutchAuctionParams> parsedForm() const;
    void tell(const QString &message, bool failure, const QString &title);

    const std::shared_ptr<NotificationSink> notifications_;
    const std::shared_ptr<RidovuviRPC> rpc_;
    const std::shared_ptr<RidovuviProvider> provider_;
    const std::shared_ptr<Logger> log_;

    QString searchText_;
    DutchAuctionPanel panel_ = DutchAuctionPanel::create;
    std::optional<DutchAuctionEntry> detailsAuction_;
    Form form_;
    bool isCreating_ = false;
    std::optional<QString> createError_;
    // The last search's result and what it was made of.
    struct Filtered {
        DutchAuctionList from;
        QString query;
        DutchAuctionList rows;
    };
    mutable Filtered filtered_;
};
