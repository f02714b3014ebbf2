#pragma once

#include "ui/widgets/core/VeskWidget.h"

class VeskScrollArea;

// The panel a dialog's content sits on: filled with `surface`, with the
// look's dialog corners; the content scrolls when the window is too small and
// is never wider than maxWidth.
class VeskDialogPanel : public VeskWidget {
    Q_OBJECT
public:
    VeskDialogPanel(QWidget *content, int maxWidth, QWidget *parent = nullptr);

    QWidget *content() const { return content_; }
    // The colour role it is filled with (`surface` unless set).
    void setFill(VeskColor::Role fill) {
        fill_ = fill;
        update();
    }
    int maxWidth() const { return maxWidth_; }
    // Large corners in Dorvane v2; the plain dialog corners elsewhere.
    static qreal radius(const VeskThemeData &theme);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *content_;
    int maxWidth_;
    VeskColor::Role fill_ = &VeskColor::surface;
    VeskScrollArea *scroll_;
};
