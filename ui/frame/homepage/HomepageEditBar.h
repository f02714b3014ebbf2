#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <functional>

#include <qcoro/qcorotask.h>

class VeskButton;

// Below the dashboard in edit mode: a top line in `border`, and "Add Widget"
// (disabled while saving) and "Done" (loading while saving) on the right.
class HomepageEditBar : public VeskWidget {
    Q_OBJECT
public:
    HomepageEditBar(std::function<void()> onAdd, std::function<QCoro::Task<void>()> onDone, QWidget *parent = nullptr);

    void setSaving(bool saving);
    VeskButton *addWidget() const { return add_; }
    VeskButton *done() const { return done_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VeskButton *add_;
    VeskButton *done_;
};
