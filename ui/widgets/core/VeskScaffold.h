#pragma once

#include "ui/theme/VeskColor.h"
#include "ui/widgets/core/VeskWidget.h"

// The page scaffold of the shell: an optional top bar above the body, on a
// background colour role. On an opaque colour it hides what lies under it, so
// that nothing under the page is painted with it.
class VeskScaffold : public VeskWidget {
    Q_OBJECT
public:
    VeskScaffold(QWidget *body, VeskColor::Role background = &VeskColor::background, QWidget *appBar = nullptr,
                 QWidget *parent = nullptr);
    QWidget *body() const { return body_; }
    QWidget *appBar() const { return appBar_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;

private:
    QWidget *body_;
    QWidget *appBar_;
    VeskColor::Role background_;
};
