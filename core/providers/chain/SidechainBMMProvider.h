#pragma once

#include "core/providers/chain/BMMProvider.h"

// BMM of the product's sidechain (the registered SidechainRPC).
class SidechainBMMProvider : public BMMProvider {
    Q_OBJECT
public:
    explicit SidechainBMMProvider(QObject *parent = nullptr) : BMMProvider(parent) {}
};
