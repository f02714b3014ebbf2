#pragma once

#include "ui/widgets/dialogs/QuestionContainer.h"

#include <optional>

// The deposit page's help: what deposits and withdrawals are, naming the
// sidechain the node client serves.
class DepositWithdrawHelp : public QuestionContainer {
    Q_OBJECT
public:
    // `sidechainName` none: the name of the registered node client's binary.
    explicit DepositWithdrawHelp(std::optional<QString> sidechainName = std::nullopt, QWidget *parent = nullptr);

    // The first paragraph for a sidechain name (none: the sentence without it).
    static QString connectedText(const std::optional<QString> &sidechainName);
};
