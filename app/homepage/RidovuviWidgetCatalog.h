#pragma once

#include "core/models/HomepageWidgetInfo.h"

// The Ridovuvi dashboard's cards, in order: the quotations, the balance, the
// receive and send cards and the transaction history. Every call gives a new
// copy the caller may change.
class RidovuviWidgetCatalog {
public:
    static HomepageCatalog getCatalogMap();
};
