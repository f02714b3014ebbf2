#pragma once

#include "ui/widgets/core/VeskAccessible.h"

#include <QWidget>

// The main window: 1200 × 600 at first, never smaller than 400 × 400,
// titled "<chain> Sidechain", holding the root view. The first frame of the
// root view is logged, so start-up time can be measured from outside. A
// screen reader hears a frame named by the title, as any application window.
class SidechainMainWindow : public QWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    explicit SidechainMainWindow(const QString &chainName, QWidget *parent = nullptr);

    QAccessible::Role accessibleRole() const override { return QAccessible::Window; }
    QString accessibleText() const override { return windowTitle(); }

    void setRoot(QWidget *root);
    QWidget *root() const { return root_; }

signals:
    void firstFramePainted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *root_ = nullptr;
    bool painted_ = false;
};
