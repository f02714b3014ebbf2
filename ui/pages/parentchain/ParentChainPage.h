#pragma once

#include "ui/pages/parentchain/ParentChainTabViewModel.h"
#include "ui/viewmodels/ModelBinding.h"

#include <QWidget>

class TransferTab;

// The parent-chain tab: deposit to and withdraw from the sidechain. Built
// once; every render writes the model's values into the same widgets, so
// focus and typed text survive every update.
class ParentChainPage : public QWidget {
    Q_OBJECT
public:
    explicit ParentChainPage(QWidget *parent = nullptr);

    ParentChainTabViewModel &model() const { return builder_->model(); }
    TransferTab *transfer() const { return transfer_; }

private:
    ViewModelBuilder<ParentChainTabViewModel> *builder_ = nullptr;
    TransferTab *transfer_ = nullptr;
};
