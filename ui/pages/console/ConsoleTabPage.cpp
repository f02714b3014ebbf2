/*
 * Hosts one console and moves it between a card's body and the page's own layout to suit the theme
 * style. The constructor builds both places first, then placeForLook picks one and runs again
 * whenever the theme reports a change.
 */
#include "ui/pages/console/ConsoleTabPage.h"

#include "ui/frame/console/CLIConsoleView.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/containers/VeskCard.h"

#include <QVBoxLayout>

ConsoleTabPage::ConsoleTabPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("consoleTabPage"));
    console_ = new CLIConsoleView;
    cardBody_ = new QWidget;
    auto *body = new QVBoxLayout(cardBody_);
    body->setContentsMargins(0, 0, 0, 0);
    card_ = new VeskCard(cardBody_);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(12, 12, 12, 12);
    layout_->addWidget(card_);
    placeForLook();
    connect(&VeskTheme::holderFor(this), &VeskTheme::changed, &guard_, [this] { placeForLook(); });
}

void ConsoleTabPage::placeForLook() {
    const bool inCard = VeskTheme::of(this).style() == VeskThemeStyle::dorvaneV2;
    // Just after construction the console has no parent yet, so there is nothing to take it out
    // of.
    if (QWidget *holder = console_->parentWidget(); holder && holder->layout())
        holder->layout()->removeWidget(console_);
    // Moving the one console between the card and the page keeps what it holds.
    if (inCard) {
        static_cast<QVBoxLayout *>(cardBody_->layout())->addWidget(console_);
    } else {
        layout_->addWidget(console_);
    }
    // A hidden card takes no room in the page's layout, which leaves the space to the console.
    card_->setVisible(inCard);
}
