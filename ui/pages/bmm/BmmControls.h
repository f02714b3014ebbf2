#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

class BMMViewModel;
class QGridLayout;
class VeskButton;
class VeskRowMenuButton;
class VeskTextField;
class VeskTextView;
class WalletPicker;

// The BMM page's controls: the funding wallet, the minimum and maximum bid,
// start/stop of automatic bidding and the "Bid manually" menu, with the
// light-mode note and the funding warning under them. The controls line up
// whatever their labels; the max bid's error line hangs below its field.
class BmmControls : public QWidget {
    Q_OBJECT
public:
    explicit BmmControls(BMMViewModel &model, QWidget *parent = nullptr);

    // Writes the model's values into the controls; typed text, focus and the
    // open menu stay as they are.
    void refresh(const BMMViewModel &model);

    WalletPicker *picker() const { return picker_; }
    VeskTextField *minBid() const { return minBid_; }
    VeskTextField *maxBid() const { return maxBid_; }
    VeskButton *startStop() const { return startStop_; }
    VeskRowMenuButton *moreActions() const { return more_; }
    VeskTextView *lightNote() const { return lightNote_; }
    VeskTextView *fundingWarning() const { return funding_; }
    // The width the fields and buttons need on their one line; the notes
    // under them wrap to whatever width the controls are given.
    int rowWidth() const;

private:
    void addField(QGridLayout *row, int column, const QString &label, QWidget *control, int width);
    void fitBidFields();
    QCoro::Task<void> bidManually();

    BMMViewModel &model_;
    WalletPicker *picker_;
    VeskTextField *minBid_;
    VeskTextField *maxBid_;
    VeskButton *startStop_;
    VeskRowMenuButton *more_;
    VeskTextView *lightNote_;
    VeskTextView *funding_;
    QGridLayout *row_;
};
