/*
 * Shows a network choice bound to a view model and closes itself once the model reports a network
 * that supports sidechains. The model calls back into build for the widgets and into refresh to
 * draw its state. The dropdown and the button only pass the user's input to the model, so a change
 * becomes visible through the next refresh. Closing emits the signal first and then asks the
 * router, if there is one, to remove the page.
 */
#include "ui/pages/network/NetworkSwitchPage.h"

#include "ui/routing/RootRouter.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kCardWidth = 520;
} // namespace

NetworkSwitchPage::NetworkSwitchPage(RootRouter *router, QWidget *parent) : QWidget(parent), router_(router) {
    setObjectName(QStringLiteral("networkSwitchPage"));
    // Both callbacks capture this page, and refresh relies on the widgets that build creates.
    builder_ = hostModel<NetworkSwitchViewModel>(this, {.build = [this](NetworkSwitchViewModel &) { return build(); },
                                                        .render = [this](NetworkSwitchViewModel &m) { refresh(m); }});
}

QWidget *NetworkSwitchPage::build() {
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto *title = VeskText::primary24(QStringLiteral("Cravels Not Enabled"), [] {
        VeskTextOptions o;
        o.bold = true;
        return o;
    }());
    title->setObjectName(QStringLiteral("networkSwitchTitle"));
    title->setAccessibleRole(QAccessible::Heading);
    col->addWidget(title);
    message_ = VeskText::secondary13(QString());
    message_->setObjectName(QStringLiteral("networkSwitchMessage"));
    col->addWidget(message_);
    col->addWidget(VeskText::primary13(QStringLiteral("Select a network with cravel support:")));
    // Starts without items or a value; refresh fills in both from the model.
    dropdown_ = new VeskDropdownButton<QString>({}, std::nullopt, [this](QString id) { model().select(id); });
    dropdown_->setObjectName(QStringLiteral("networkSwitchDropdown"));
    dropdown_->setAccessibleName(QStringLiteral("Network"));
    col->addWidget(dropdown_);
    error_ = VeskText::primary12(QString());
    VeskTextStyle errorStyle = error_->textStyle();
    errorStyle.role = &VeskColor::error;
    error_->setTextStyle(errorStyle);
    error_->setObjectName(QStringLiteral("networkSwitchError"));
    col->addWidget(error_);
    switch_ = new VeskButton(QStringLiteral("Switch Network"), [this] { return model().handleSwitch(this); });
    switch_->setObjectName(QStringLiteral("networkSwitchButton"));
    col->addWidget(switch_);

    auto *card = new VeskCard(inner);
    card->setMaximumWidth(kCardWidth);
    auto *row = new QWidget;
    auto *centre = new QHBoxLayout(row);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addStretch(1);
    // With stretch 100 against 1 on each side, the card takes nearly all the width of a narrow
    // window. Once it reaches its maximum of 520, the rest goes to the two sides and keeps it
    // centred.
    centre->addWidget(card, 100);
    centre->addStretch(1);
    auto *holder = new QWidget;
    auto *v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    v->addStretch(1);
    v->addWidget(row);
    v->addStretch(1);
    auto *scroll = new VeskScrollArea;
    scroll->setContent(holder);
    return scroll;
}

// Copies the model's state to the widgets and may start the closing. It can run many times, so
// each step must bear repeating.
void NetworkSwitchPage::refresh(const NetworkSwitchViewModel &m) {
    message_->setText(QStringLiteral("Cravels are not enabled on ") + m.currentNetworkName() +
                      QStringLiteral(" yet.\nYou must switch to Yssel, Signet, or Regtest to use sidechains."));
    QList<VeskDropdownItem<QString>> items;
    for (const auto &option : m.options()) {
        const QString id = QString::fromStdString(option.id());
        QString label = QString::fromStdString(option.display_name());
        if (id == QStringLiteral("signet")) label += QStringLiteral(" (Recommended)");
        items.append(VeskDropdownItem<QString>(label, id));
    }
    // Rebuilt only when the options changed, so an open menu stays as it is.
    QStringList key;
    // Ids and labels go into one flat list, two entries for each option, so a new name or a new
    // order counts as a change as well as a new id.
    for (const auto &item : items) key << item.value << item.label;
    if (key != shownItems_) {
        shownItems_ = key;
        labels_.clear();
        for (const auto &item : items) labels_ << item.label;
        dropdown_->setItems(items);
    }
    // Set on each refresh, outside the check above, because the chosen network can change while
    // the options stay the same. It follows setItems so that the value meets the current items.
    dropdown_->setValue(m.effectiveNetworkId());
    error_->setText(m.error().value_or(QString()));
    error_->setVisible(m.error().has_value());
    switch_->setLoading(m.switching());

    // Closing removes the page, so it happens after this redraw returns.
    if (!closed_ && m.networkSupportsSidechains()) {
        // Set now and not in the timer, so another refresh before the timer fires does not
        // schedule a second closing.
        closed_ = true;
        // With this page as the timer's context, the callback is dropped if the page is destroyed
        // first.
        QTimer::singleShot(0, this, [this] {
            emit closed();
            if (router_) router_->removePage(this);
        });
    }
}
