#pragma once

#include <QWidget>

class CopyButton;
class ElidedLineText;
class RidovuviViewModel;
class VeskCard;
class VeskTextField;

// "Receive Ridovuvi": a new sidechain address each time the tab is shown,
// with a copy button; a request the node refuses says why on the card.
class ReceiveVelmoraTab : public QWidget {
    Q_OBJECT
public:
    explicit ReceiveVelmoraTab(RidovuviViewModel &model, QWidget *parent = nullptr);

    void refresh();

    VeskTextField *address() const { return address_; }
    CopyButton *copyButton() const { return copy_; }
    // What the address field shows while it does not have the focus.
    QString shownAddress() const;

private:
    RidovuviViewModel &model_;
    VeskCard *card_;
    VeskTextField *address_;
    CopyButton *copy_;
    ElidedLineText *elision_;
};
