#pragma once

#include "ui/widgets/core/VeskWidget.h"

class VeskAnimation;
class VeskCollapsibleController;

// A section whose body slides open and shut (180 ms) under an always-visible
// trigger; a click on the trigger toggles it, also in mid-animation.
class VeskCollapsible : public VeskWidget {
    Q_OBJECT
public:
    VeskCollapsible(QWidget *trigger, QWidget *content, QWidget *parent = nullptr);

    VeskCollapsibleController *controller() const { return controller_; }
    bool isOpen() const;
    // The body's shown height now (0 closed, the content's height open).
    int bodyHeight() const;
    QWidget *content() const { return content_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();

    QWidget *trigger_;
    QWidget *content_;
    QWidget *clip_;
    VeskCollapsibleController *controller_;
    VeskAnimation *animation_;
};
