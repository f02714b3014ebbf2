/*
 * Translates between values of T and the entry indices the untyped base works with. Items are
 * reduced to entries for the base, the current value is looked up to find the index to show, and
 * an index chosen in the menu becomes its item's value for onChanged. A choice leaves the stored
 * value alone, so the button keeps showing the old one until setValue is called.
 */
#pragma once

#include "ui/widgets/inputs/VeskDropdownBase.h"

#include <QList>

// One choice of a VeskDropdownButton<T>.
template <class T>
struct VeskDropdownItem {
    VeskDropdownItem(QString label, T value, std::function<QWidget *()> child = nullptr,
                     std::function<QWidget *()> triggerChild = nullptr)
        : label(std::move(label)), value(std::move(value)), child(std::move(child)),
          triggerChild(std::move(triggerChild)) {}

    QString label;
    T value;
    std::function<QWidget *()> child;
    std::function<QWidget *()> triggerChild;
};

// A dropdown over values of T (text, look styles, fonts, coin units, sorts),
// compared with ==. It shows the value it is given and reports choices
// through onChanged; the owner sets the new value.
template <class T>
class VeskDropdownButton : public VeskDropdownBase {
public:
    // The base is initialised first, so toEntries reads items before they are moved into items_.
    VeskDropdownButton(QList<VeskDropdownItem<T>> items, std::optional<T> value, std::function<void(T)> onChanged,
                       const QString &hint = QString(), QWidget *parent = nullptr)
        : VeskDropdownBase(toEntries(items), hint, parent), items_(std::move(items)), value_(std::move(value)),
          onChanged_(std::move(onChanged)) {
        syncShown();
    }

    const std::optional<T> &value() const { return value_; }
    void setValue(std::optional<T> value) {
        value_ = std::move(value);
        syncShown();
    }
    void setOnChanged(std::function<void(T)> onChanged) { onChanged_ = std::move(onChanged); }
    void setItems(QList<VeskDropdownItem<T>> items) {
        items_ = std::move(items);
        // This rebuilds the button even when the value keeps its index, a case setShownIndex may
        // skip; syncShown then corrects an index that has moved.
        setEntries(toEntries(items_));
        syncShown();
    }

protected:
    void chosen(int index) override {
        if (index >= 0 && index < items_.size() && onChanged_) onChanged_(items_[index].value);
    }

private:
    static QList<VeskDropdownEntry> toEntries(const QList<VeskDropdownItem<T>> &items) {
        QList<VeskDropdownEntry> out;
        for (const auto &i : items) out.append(VeskDropdownEntry{i.label, i.child, i.triggerChild});
        return out;
    }
    // The first of several equal items wins. A value matching no item gives no index, so the hint
    // shows.
    void syncShown() {
        std::optional<int> shown;
        if (value_)
            for (int i = 0; i < items_.size(); ++i)
                if (items_[i].value == *value_) {
                    shown = i;
                    break;
                }
        setHasValue(value_.has_value());
        setShownIndex(shown);
    }

    QList<VeskDropdownItem<T>> items_;
    std::optional<T> value_;
    std::function<void(T)> onChanged_;
};
