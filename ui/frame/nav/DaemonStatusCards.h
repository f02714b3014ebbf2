#pragma once

#include "ui/frame/daemon/DaemonConnectionCard.h"
#include "ui/frame/nav/BottomNav.h"

#include <QPointer>
#include <QString>
#include <array>

class QVBoxLayout;

// The column of the "Daemon Status" dialog: one card per daemon, in the fixed
// order Bitcoin Core, the enforcer, the own node, the orchestrator. A card
// that stays is updated in place (its hover and the text it shows expanded
// survive). A card whose daemon became connected and synced leaves at once
// only when the dialog opens or while the pointer is elsewhere; with the
// pointer over the cards it leaves when the pointer does, so a button never
// moves under a click. The configurator actions close the dialog first, so the
// editor they open is seen; going back from the editor brings the dialog back
// (through `settingsReturn`) with the daemon's settings over it.
class DaemonStatusCards : public QWidget {
    Q_OBJECT
public:
    // Brings Daemon Status back with the settings of `daemon` over it, the
    // dialog giving the focus back to `opener` when it closes, and calls
    // `leave` to take the editor away.
    using SettingsReturn = std::function<void(const std::shared_ptr<RPCConnection> &daemon, QWidget *opener,
                                              const std::function<void()> &leave)>;

    // The card of `kept` shows while the dialog is open, whatever its state:
    // its settings come back over it.
    explicit DaemonStatusCards(BottomNav::Actions actions, SettingsReturn settingsReturn = {},
                               std::shared_ptr<RPCConnection> kept = nullptr, QWidget *parent = nullptr);

    // Shows what the model says (the first call: the dialog opens).
    void render(BottomNavViewModel &model);
    // The cards shown, top to bottom.
    QList<DaemonConnectionCard *> cards() const;
    // The card shown for that daemon, or null.
    DaemonConnectionCard *cardOf(const std::shared_ptr<RPCConnection> &daemon) const;

protected:
    void leaveEvent(QEvent *event) override;

private:
    enum Slot { bitcoinCore, enforcer, ownNode, orchestrator, slotCount };
    struct Wanted {
        bool shows = false;
        DaemonConnectionCard::Connection connection;
        DaemonConnectionCard::Options options;
        // What the card is built from and cannot change in place.
        QString shape;
    };
    struct Shown {
        QPointer<DaemonConnectionCard> card;
        QString shape;
        bool hideWhenLeft = false;
    };

    std::array<Wanted, slotCount> wanted(BottomNavViewModel &model) const;
    std::function<void()> closingDialog(BottomNav::OpenEditor open, std::shared_ptr<RPCConnection> daemon) const;
    void place(int slot, Wanted &&want);
    void remove(int slot);
    int layoutIndexOf(int slot) const;

    BottomNav::Actions actions_;
    SettingsReturn settingsReturn_;
    std::shared_ptr<RPCConnection> kept_;
    QVBoxLayout *column_;
    std::array<Shown, slotCount> shown_;
    bool opened_ = false;
};
