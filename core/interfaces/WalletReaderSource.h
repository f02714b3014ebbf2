#pragma once

#include <qcoro/qcorotask.h>

// The wallet reader of the state layer as the boot sees it: one
// initialisation, started once the daemon answers. Failures stay inside it.
class WalletReaderSource {
public:
    virtual ~WalletReaderSource() = default;

    virtual QCoro::Task<void> init() = 0;
};
