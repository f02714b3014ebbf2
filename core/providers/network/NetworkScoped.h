#pragma once

#include <qcoro/qcorotask.h>

// A service that resets itself when the layer-1 network changes.
class NetworkScoped {
public:
    virtual ~NetworkScoped() = default;
    virtual QCoro::Task<void> onNetworkChanged() = 0;
};
