/*
 * Declares a QWidget with content made and updated through a ViewModelBuilder: build() returns the
 * widget tree and show() takes the model. The accessors hand out plain pointers that start null,
 * and model() goes through builder_, so it needs builder_ set first.
 */
#pragma once

#include "ui/pages/overview/OverviewTabViewModel.h"
#include "ui/viewmodels/ViewModelBuilder.h"

#include <QWidget>

class CopyButton;
class VeskCard;
class VeskTextField;

// The dashboard's "Receive on Sidechain" card: the wallet's sidechain address
// to copy.
class SidechainReceiveCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 150;

    explicit SidechainReceiveCard(QWidget *parent = nullptr);

    OverviewTabViewModel &model() const { return builder_->model(); }
    VeskCard *card() const { return card_; }
    VeskTextField *addressField() const { return address_; }
    CopyButton *copyButton() const { return copy_; }

private:
    QWidget *build();
    void show(OverviewTabViewModel &model);

    ViewModelBuilder<OverviewTabViewModel> *builder_ = nullptr;
    VeskCard *card_ = nullptr;
    VeskTextField *address_ = nullptr;
    CopyButton *copy_ = nullptr;
};
