#pragma once

#include <QList>
#include <QWidget>

class QBoxLayout;

enum class VeskCrossAlign { start, center, end, stretch };
enum class VeskMainAlign { start, center, end, spaceBetween };

struct VeskFlexOptions {
    int spacing = 0;
    bool leadingSpacing = false;  // rows only: a gap before the first child
    bool trailingSpacing = false; // a gap after the last child
    VeskCrossAlign cross = VeskCrossAlign::start;
    VeskMainAlign main = VeskMainAlign::start;
    bool mainAxisMin = false; // no stretch: as long as the children need, no more
};

// Children in a line with the kit's fixed gaps between them (and, when asked,
// before the first and after the last). Base of VeskColumn and VeskRow.
class VeskFlex : public QWidget {
    Q_OBJECT
public:
    void addChild(QWidget *child);
    const QList<QWidget *> &children() const { return children_; }
    const VeskFlexOptions &options() const { return options_; }
    Qt::Orientation orientation() const { return orientation_; }

protected:
    VeskFlex(Qt::Orientation orientation, const QList<QWidget *> &children, const VeskFlexOptions &options,
             QWidget *parent);

private:
    void rebuild();

    Qt::Orientation orientation_;
    VeskFlexOptions options_;
    QList<QWidget *> children_;
    QBoxLayout *layout_;
};
