#pragma once

#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QWidget>

class CLIConsoleView;
class QVBoxLayout;
class VeskCard;

// The home page's console tab: one console filling the page, inside a card
// in the dorvaneV2 look.
class ConsoleTabPage : public QWidget {
    Q_OBJECT
public:
    explicit ConsoleTabPage(QWidget *parent = nullptr);

    CLIConsoleView *console() const { return console_; }

private:
    void placeForLook();

    CLIConsoleView *console_;
    QWidget *cardBody_;
    VeskCard *card_;
    QVBoxLayout *layout_;
    VeskConnectionGuard guard_; // last member: destroyed first
};
