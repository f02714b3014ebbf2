/*
 * Declares the widget that puts reserving and registering a name side by side over a shared view
 * model. The constructor builds both cards, refresh carries the model's state into them, and the
 * accessors hand out the inner widgets without giving up ownership.
 */
#pragma once

#include <QWidget>

class RidovuviViewModel;
class VeskButton;
class VeskCard;
class VeskCheckbox;
class VeskTextField;

// The Register tab: the reserve card (one part of the width) and the register
// card (two parts) side by side, 12 px apart, scrolling together.
class RegisterVelmoraTab : public QWidget {
    Q_OBJECT
public:
    explicit RegisterVelmoraTab(RidovuviViewModel &model, QWidget *parent = nullptr);

    // Writes the model's current values into the existing widgets; call it after each model
    // change, since the tab does not listen for them.
    void refresh();

    VeskTextField *reserveName() const { return reserveName_; }
    VeskButton *reserveButton() const { return reserve_; }
    VeskTextField *registerName() const { return registerName_; }
    VeskTextField *initialSupply() const { return supply_; }
    VeskTextField *commitment() const { return commitment_; }
    VeskTextField *ipv4() const { return ipv4_; }
    VeskTextField *ipv6() const { return ipv6_; }
    VeskCheckbox *encryptionBox() const { return encryptionBox_; }
    VeskCheckbox *signingBox() const { return signingBox_; }
    VeskTextField *encryptionKey() const { return encryptionKey_; }
    VeskButton *registerButton() const { return register_; }
    VeskCard *registerCard() const { return registerCard_; }

private:
    QWidget *buildReserveCard();
    QWidget *buildRegisterCard();

    // Held by reference and used by the field callbacks, so the model must outlive this tab.
    RidovuviViewModel &model_;
    // Null until the two build methods fill them in, which the constructor does, so refresh may
    // rely on them afterwards.
    VeskTextField *reserveName_ = nullptr;
    VeskButton *reserve_ = nullptr;
    VeskTextField *registerName_ = nullptr;
    VeskTextField *supply_ = nullptr;
    VeskTextField *commitment_ = nullptr;
    VeskTextField *ipv4_ = nullptr;
    VeskTextField *ipv6_ = nullptr;
    VeskCheckbox *encryptionBox_ = nullptr;
    VeskCheckbox *signingBox_ = nullptr;
    VeskTextField *encryptionKey_ = nullptr;
    VeskTextField *signingKey_ = nullptr;
    VeskButton *register_ = nullptr;
    VeskCard *registerCard_ = nullptr;
};
