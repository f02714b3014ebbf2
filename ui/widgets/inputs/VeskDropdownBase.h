#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QPointer>
#include <functional>
#include <optional>

class VeskMenuEntity;
class VeskMenuLayer;
class VeskTextView;
struct VeskTextStyle;

// One choice of a dropdown as the button sees it: its label and the optional
// views that replace the label in the menu and on the closed button.
struct VeskDropdownEntry {
    QString label;
    std::function<QWidget *()> child;        // replaces the label in the menu (and on the button)
    std::function<QWidget *()> triggerChild; // replaces the label on the closed button
};

// The dropdown without its value type: the closed button with the chosen
// entry (or the hint) and a chevron, and the menu of entries anchored under
// it. VeskDropdownButton<T> adds the values. Enter, Space or Down open the menu
// with the chosen entry lit (the menu's own keys take over), and the focus
// comes back to the button when it closes. A screen reader hears a combo box
// named by its accessible name or hint, with the chosen entry as its value.
class VeskDropdownBase : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    bool isOpen() const { return open_; }
    void toggle();
    void open();
    void close();
    // The index of the entry shown on the button, none when the hint shows.
    std::optional<int> shownIndex() const { return shown_; }
    QString hint() const { return hint_; }
    // The entry widget shown on the closed button, null with the hint.
    QWidget *triggerWidget() const { return trigger_; }
    QColor fillColor() const;
    QColor chevronColor() const;
    // The hint and chevron colour on the accent fill of a dropdown without a value.
    QColor onAccentColor() const;

    QSize sizeHint() const override;
    // The closed button keeps room for its whole choice: a layout never cuts
    // it, unless it may cut to fit.
    QSize minimumSizeHint() const override;
    // In a column of a fixed width (the configuration editors' options) a
    // layout may narrow the button below its choice or hint, which is then
    // cut with an ellipsis, as the kit cuts a dropdown's shown choice; the
    // whole text is then the button's tooltip.
    void setCutsToFit(bool cuts);

    QAccessible::Role accessibleRole() const override { return QAccessible::ComboBox; }
    QString accessibleText() const override { return hint_; }
    QString accessibleValueText() const override;
    void addAccessibleState(QAccessible::State &state) const override;
    QStringList accessibleActionNames() const override { return {QAccessibleActionInterface::showMenuAction()}; }
    void doAccessibleAction(const QString &) override { open(); }

protected:
    VeskDropdownBase(QList<VeskDropdownEntry> entries, QString hint, QWidget *parent);
    void setEntries(QList<VeskDropdownEntry> entries);
    void setShownIndex(std::optional<int> index);
    void setHasValue(bool hasValue);
    // An entry was chosen in the menu.
    virtual void chosen(int index) = 0;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void themeChanged() override;

private:
    int chevronSide() const;
    int chevronGap() const;
    void rebuildTrigger();
    void placeContent();
    void offerWholeText();
    VeskTextStyle hintStyle() const;
    // The entry's view; `byCaller` tells whether the entry's own child made it.
    QWidget *makeEntryView(int index, bool trigger, bool *byCaller = nullptr) const;
    QList<VeskMenuEntity *> menuItems();

    QList<VeskDropdownEntry> entries_;
    QString hint_;
    std::optional<int> shown_;
    bool hasValue_ = false;
    QWidget *trigger_ = nullptr;
    VeskTextView *hintView_ = nullptr;
    // A trigger the caller made may hold colours of the look it was made in;
    // off screen at a look change it is only marked, and made again when shown.
    bool callerTrigger_ = false;
    bool triggerStale_ = false;
    QPointer<VeskMenuLayer> layer_;
    bool open_ = false;
    bool cutsToFit_ = false;
    QString offeredTip_; // the cut text's whole text, while it is the tooltip
};
