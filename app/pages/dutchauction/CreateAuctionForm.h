#pragma once

#include <QWidget>
#include <optional>

class DutchAuctionViewModel;
class VeskButton;
class VeskTextField;
class VeskTextView;

// The creation form of the create panel: seven plain fields (no input
// filtering: the model checks them on "Create Auction"), the fee note, the
// error line and the button.
class CreateAuctionForm : public QWidget {
    Q_OBJECT
public:
    explicit CreateAuctionForm(DutchAuctionViewModel &model, QWidget *parent = nullptr);

    // Writes the model's values in; a field is written only when the model's
    // text differs (a cleared form), so typing keeps its cursor.
    void refresh();

    VeskTextField *baseAsset() const { return baseAsset_; }
    VeskTextField *quoteAsset() const { return quoteAsset_; }
    VeskTextField *baseAmount() const { return baseAmount_; }
    VeskTextField *startBlock() const { return startBlock_; }
    VeskTextField *duration() const { return duration_; }
    VeskTextField *initialPrice() const { return initialPrice_; }
    VeskTextField *finalPrice() const { return finalPrice_; }
    VeskTextView *errorLine() const { return error_; }
    VeskButton *createButton() const { return create_; }
    // The error line and the button, for the panel to hold below what
    // scrolls; they leave the form's own layout.
    QWidget *takeFooter();

private:
    DutchAuctionViewModel &model_;
    VeskTextField *baseAsset_;
    VeskTextField *quoteAsset_;
    VeskTextField *baseAmount_;
    VeskTextField *startBlock_;
    VeskTextField *duration_;
    VeskTextField *initialPrice_;
    VeskTextField *finalPrice_;
    VeskTextView *error_;
    VeskButton *create_;
    // The error line and the button, kept in view together.
    QWidget *footer_;
    std::optional<QString> shownError_;
};
