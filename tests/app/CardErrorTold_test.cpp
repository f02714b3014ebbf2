// A card's error line is the outcome of what the person just did in the card
// (Send refused, an address not valid): a screen reader hears it as it shows,
// wherever the focus is.
#include "tests/support/Polling.h"
#include "tests/support/program/AccessibilityListener.h"

#include "ui/widgets/containers/VeskCard.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(CardErrorToldTest, EachNewErrorLineIsToldAsItShows) {
    struct Case {
        const char *name;
        std::optional<QString> before; // shown first, then the error below
        QString error;
    };
    const Case cases[] = {
        {"a first error", std::nullopt, QStringLiteral("invalid address: \"bc1q\" is not a Ridovuvi address")},
        {"another error over the last", QStringLiteral("Please enter a valid amount"),
         QStringLiteral("insufficient funds")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *form = new QWidget;
        auto *send = new QPushButton(QStringLiteral("Send"), form);
        (new QVBoxLayout(form))->addWidget(send);
        VeskCardOptions o;
        o.title = QStringLiteral("Send on Sidechain");
        o.errorText = c.before;
        VeskCard card(form, o);
        card.show();
        AccessibilityListener listener;
        card.setErrorText(c.error);
        runQueuedEvents();
        EXPECT_TRUE(listener.told(c.error)) << "shown, not told";
    }
}

} // namespace
