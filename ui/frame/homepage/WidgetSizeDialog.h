#pragma once

#include "core/models/HomepageWidgetInfo.h"

#include <QList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class VeskButton;
class VeskTabItem;

// The size dialog of the card library: the card's name, one segment per size
// it supports (only when it has two or more), a preview at the chosen size and
// "Add" (not on the dashboard) or "Save" (on it, preset to its current size).
// It closes with the chosen size as an int, or with nothing.
class WidgetSizeDialog : public QWidget {
    Q_OBJECT
public:
    WidgetSizeDialog(HomepageWidgetInfo info, std::optional<WidgetSize> current, QWidget *parent = nullptr);

    // Shows the dialog over the window of `context` and gives the chosen size.
    static QCoro::Task<std::optional<WidgetSize>> show(QWidget *context, HomepageWidgetInfo info,
                                                       std::optional<WidgetSize> current);

    WidgetSize size() const { return size_; }
    void choose(WidgetSize size);
    VeskButton *confirm() const { return confirm_; }
    QWidget *preview() const { return preview_; }

private:
    void placePreview();

    HomepageWidgetInfo info_;
    WidgetSize size_;
    QList<VeskTabItem *> segments_;
    QWidget *previewRow_;
    QWidget *preview_ = nullptr;
    VeskButton *confirm_;
};
