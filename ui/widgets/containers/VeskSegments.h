#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QStringList>
#include <functional>

class VeskTappable;

// A segmented switch: one segment per label, the selected one raised on the
// surface colour; a tap reports the segment's index (also the selected one's).
// It is one Tab stop whose Left and Right keys report the neighbouring
// segment, as a group of radio buttons does; a screen reader hears each
// segment as a radio button, checked when selected.
class VeskSegments : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    VeskSegments(const QStringList &labels, int selectedIndex, std::function<void(int)> onSelected,
                 QWidget *parent = nullptr);

    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    // New texts for the same number of segments (a count beside each label);
    // the selection and the focus stay.
    void setLabels(const QStringList &labels);
    const QStringList &labels() const { return labels_; }
    QList<VeskTappable *> segments() const { return segments_; }
    void setOnSelected(std::function<void(int)> onSelected) { onSelected_ = std::move(onSelected); }

    std::optional<FocusShape> focusShape() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    // A screen reader names the group "Sections" unless the page named it.
    QString accessibleText() const override { return QStringLiteral("Sections"); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySelection();

    QStringList labels_;
    int selected_;
    std::function<void(int)> onSelected_;
    QList<VeskTappable *> segments_;
};
