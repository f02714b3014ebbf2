#include "app/homepage/RidovuviWidgetCatalog.h"

#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/homepage/QuoteBar.h"

namespace {
// The sidechain cards are built with the sidechain overview; until then each
// shows its name.
QWidget *placeholderCard(const QString &name) {
    VeskCardOptions o;
    o.title = name;
    return new VeskCard(VeskText::secondary13(QStringLiteral("Coming soon")), o);
}

HomepageWidgetInfo entry(const char *id, const char *name, WidgetSize size) {
    const QString title = QString::fromUtf8(name);
    return {QString::fromUtf8(id), title, {size}, std::nullopt, [title](WidgetSize) { return placeholderCard(title); }};
}

HomepageCatalog build() {
    HomepageCatalog catalog;
    catalog.insert({QStringLiteral("quote_bar"), QStringLiteral("Quotes"), {WidgetSize::bar}, std::nullopt,
                    [](WidgetSize) -> QWidget * { return new QuoteBar; }});
    catalog.insert(entry("balance_card", "Balance Card", WidgetSize::half));
    catalog.insert(entry("receive_card", "Receive Card", WidgetSize::half));
    catalog.insert(entry("send_card", "Send Card", WidgetSize::half));
    catalog.insert(entry("ridovuvi_table", "Transaction History", WidgetSize::full));
    return catalog;
}
} // namespace

HomepageCatalog RidovuviWidgetCatalog::getCatalogMap() {
    static const HomepageCatalog catalog = build();
    return catalog;
}
