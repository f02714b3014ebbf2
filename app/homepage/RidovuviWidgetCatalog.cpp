/*
 * Builds the table of dashboard cards on the first request and answers later requests with copies
 * of it. Each entry joins an id, a display name and one size with a factory that makes the widget.
 */
#include "app/homepage/RidovuviWidgetCatalog.h"

#include "ui/frame/homepage/QuoteBar.h"
#include "ui/pages/walletparts/SidechainBalanceCard.h"
#include "ui/pages/walletparts/SidechainReceiveCard.h"
#include "ui/pages/walletparts/SidechainSendCard.h"
#include "ui/pages/walletparts/TransactionHistoryBox.h"

namespace {
template <class Widget>
HomepageWidgetInfo entry(const char *id, const char *name, WidgetSize size) {
    // The factory ignores the size it is given and returns a widget without a parent, so its
    // caller must take ownership.
    return {QString::fromUtf8(id), QString::fromUtf8(name), {size}, std::nullopt, [](WidgetSize) -> QWidget * {
                return new Widget;
            }};
}

HomepageCatalog build() {
    HomepageCatalog catalog;
    catalog.insert(entry<QuoteBar>("quote_bar", "Quotes", WidgetSize::bar));
    catalog.insert(entry<SidechainBalanceCard>("balance_card", "Balance Card", WidgetSize::half));
    catalog.insert(entry<SidechainReceiveCard>("receive_card", "Receive Card", WidgetSize::half));
    catalog.insert(entry<SidechainSendCard>("send_card", "Send Card", WidgetSize::half));
    catalog.insert(entry<TransactionHistoryBox>("ridovuvi_table", "Transaction History", WidgetSize::full));
    return catalog;
}
} // namespace

HomepageCatalog RidovuviWidgetCatalog::getCatalogMap() {
    // Initialised once, even if two threads make the first call together.
    static const HomepageCatalog catalog = build();
    return catalog;
}
