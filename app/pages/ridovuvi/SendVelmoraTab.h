#pragma once

#include "app/pages/ridovuvi/VelmoraRows.h"
#include "ui/widgets/inputs/NumericField.h"

#include <QWidget>
#include <vector>

class RidovuviViewModel;
class VeskButton;
class VeskCard;
class VeskTextField;
class VeskTextView;
template <class T>
class VeskDropdownButton;

// "Send Velmora": an owned asset, a destination and a whole amount; the
// transfer goes to the node with the fixed fee.
class SendVelmoraTab : public QWidget {
    Q_OBJECT
public:
    explicit SendVelmoraTab(RidovuviViewModel &model, QWidget *parent = nullptr);

    void refresh(const VelmoraRows &myEntries);

    VeskDropdownButton<QString> *assetChoice() const { return asset_; }
    VeskTextField *destination() const { return destination_; }
    NumericField *amount() const { return amount_; }
    VeskButton *sendButton() const { return send_; }
    VeskCard *card() const { return card_; }
    VeskTextView *emptyLine() const { return empty_; }

private:
    RidovuviViewModel &model_;
    VeskDropdownButton<QString> *asset_;
    VeskTextField *destination_;
    NumericField *amount_;
    VeskButton *send_;
    VeskTextView *empty_;
    VeskCard *card_;
};
