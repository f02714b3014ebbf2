#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QStringList>
#include <functional>

class VeskTappable;

// A segmented switch: one segment per label, the selected one raised on the
// surface colour; a tap reports the segment's index (also the selected one's).
class VeskSegments : public VeskWidget {
    Q_OBJECT
public:
    VeskSegments(const QStringList &labels, int selectedIndex, std::function<void(int)> onSelected,
                 QWidget *parent = nullptr);

    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    QList<VeskTappable *> segments() const { return segments_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applySelection();

    QStringList labels_;
    int selected_;
    std::function<void(int)> onSelected_;
    QList<VeskTappable *> segments_;
};
