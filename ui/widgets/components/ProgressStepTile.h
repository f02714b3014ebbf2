#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <chrono>
#include <optional>

class VeskTextView;

// One step of a progress list: an icon (pending circle, spinner, check or
// cross), its label and, once the step ended, how long it took.
class ProgressStepTile : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    // A list item named by its label and its state (done, failed, running,
    // pending) with the time taken.
    QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    QString accessibleText() const override;
    void addAccessibleState(QAccessible::State &state) const override { state.busy = active_ && !done_ && !failed_; }

    ProgressStepTile(const QString &label, bool done, bool failed, std::optional<std::chrono::microseconds> elapsed,
                     bool active, QWidget *parent = nullptr);

    // "250ms" under a second, else "2.045s"; empty when not shown.
    static QString elapsedText(std::chrono::microseconds elapsed);
    QColor statusColor() const;
    QColor labelColor() const;

    VeskTextView *labelView() const { return label_; }
    VeskTextView *elapsedView() const { return elapsed_; }

protected:
    void themeChanged() override;

private:
    void applyColours();

    bool done_;
    bool failed_;
    bool active_;
    QWidget *icon_ = nullptr;
    VeskTextView *label_;
    VeskTextView *elapsed_ = nullptr;
};
