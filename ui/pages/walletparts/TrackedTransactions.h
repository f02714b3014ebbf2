#pragma once

#include "core/rpcs/sidechain/CoreTransaction.h"

#include <QVariant>
#include <vector>

// A transaction list as a value the change tracking compares deeply.
QVariant trackedTransactions(const std::vector<CoreTransaction> &transactions);
