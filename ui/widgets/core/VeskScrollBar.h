#pragma once

#include <QScrollBar>
#include <optional>

class VeskThemeWatcher;

// The kit's scroll bar: a thin thumb in the look's colours on a clear track
// (a raised bevelled thumb on a sunken track in bevelled looks), no arrows.
class VeskScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit VeskScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // Where the thumb is drawn, in the bar's coordinates.
    QRectF thumbRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    qreal length() const;
    int valueAt(qreal thumbStart) const;

    VeskThemeWatcher *watcher_;
    bool hovered_ = false;
    std::optional<qreal> grab_; // where in the thumb the pointer holds it
};
