#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// The number a value control (slider, progress bar) reports.
struct VeskAccessibleValue {
    double current = 0;
    double minimum = 0;
    double maximum = 0;
    double step = 0; // 0: continuous
};

// What a painted kit control tells assistive technology (Orca reads it over
// AT-SPI through Qt's accessibility bridge): its role, its name when the page
// set none, its state, its value and the actions it offers. Kit widgets
// implement it; VeskAccessible turns it into a QAccessibleInterface.
class VeskAccessibleSource {
public:
    virtual ~VeskAccessibleSource() = default;

    virtual QAccessible::Role accessibleRole() const = 0;
    // The name when the widget's accessibleName is empty (its label or tooltip).
    virtual QString accessibleText() const { return {}; }
    // Adds the control's own flags (checked, busy, selected, ...) to `state`.
    virtual void addAccessibleState(QAccessible::State & /*state*/) const {}
    // Read as the control's value by a screen reader (the chosen entry, a percentage).
    virtual QString accessibleValueText() const { return {}; }
    virtual std::optional<VeskAccessibleValue> accessibleValue() const { return std::nullopt; }
    virtual void setAccessibleValue(double /*value*/) {}
    // Names from QAccessibleActionInterface (pressAction(), toggleAction(), ...).
    virtual QStringList accessibleActionNames() const { return {}; }
    virtual void doAccessibleAction(const QString & /*name*/) {}
    // The keys that run the action from anywhere in the window ("Alt+F").
    virtual QStringList accessibleKeyBindings(const QString & /*action*/) const { return {}; }

    // Painted items the control holds (the cards of a strip), each read as a
    // child of the control with its text as name; -1: the control has none.
    virtual int accessibleItemCount() const { return -1; }
    virtual QString accessibleItemText(int /*index*/) const { return {}; }
    virtual QRect accessibleItemRect(int /*index*/) const { return {}; } // in the widget
    virtual int accessibleCurrentItem() const { return -1; }
    virtual QAccessible::Role accessibleItemRole() const { return QAccessible::ListItem; }
    // What the item at `index` shows (a block's hash), where items move from
    // place to place as others come in front of them: its child stays the
    // same object, naming the same item, wherever the item goes. Empty: the
    // item stands for its place.
    virtual QString accessibleItemKey(int /*index*/) const { return {}; }
    // A child widget that stands for the control while the control holds the
    // focus (the chosen segment of a switch): a screen reader hears it as the
    // focused one, as it hears the current tab of a tab bar.
    virtual QWidget *accessibleCurrentChild() const { return nullptr; }
};

namespace VeskAccessible {
// Registers the kit's interface factory with Qt (once; every kit control calls it).
void install();
// Sets the name or description `widget` reports, told once and only when it
// changes: Qt tells every set as a change, and a page that sets it on each
// refresh would make a screen reader say it again at each block.
void setName(QWidget *widget, const QString &name);
void setDescription(QWidget *widget, const QString &description);
// Tells assistive technology that what `widget` reports changed: what it
// says unlike what was last told, once (a kit control told of already is
// not told again).
void notifyStateChanged(QWidget *widget, QAccessible::State changed);
void notifyNameChanged(QWidget *widget);
void notifyDescriptionChanged(QWidget *widget);
void notifyValueChanged(QWidget *widget);
// The current item (or current child) of a control moved: the focus follows it.
void notifyCurrentItem(QWidget *widget);
// The same once the focus-in under way has been reported, for a control
// that has just taken the focus.
void notifyCurrentItemAfterFocusIn(QWidget *widget);
// Announces a message shown without focus (toasts, snackbars).
void announce(QWidget *widget);
// An alert or notification that stays shown with new words: told by the
// show of it again, the event a screen reader speaks such an object by.
void announceChanged(QWidget *widget);
// Sees every announcement, also while no assistive technology listens
// (tests); nullptr for none. Returns the one it replaces.
using AnnouncementObserver = void (*)(QWidget *widget);
AnnouncementObserver observeAnnouncements(AnnouncementObserver observer);
} // namespace VeskAccessible
