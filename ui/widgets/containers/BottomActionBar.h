#pragma once

#include <QWidget>

// The bar that pins a page's action buttons to its bottom edge: it spans the
// page's width, and a box of `width` in its middle holds the buttons.
class BottomActionBar : public QWidget {
    Q_OBJECT
public:
    BottomActionBar(const QList<QWidget *> &children, Qt::Alignment alignment, int width, QWidget *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
};
