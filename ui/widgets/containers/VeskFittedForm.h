#pragma once

#include "ui/widgets/core/VeskScrollArea.h"

#include <QPointer>

// The fields of a form in a card, above the card's button: as high as its
// fields where the page has the room, and no higher than the page's view
// leaves it beside the card's header and what follows it (the button, an
// error line, a result), scrolling inside the card then; so the button the
// person presses next and the card's title stay in view at any size, lines
// that wrap included.
class VeskFittedForm : public VeskScrollArea {
public:
    explicit VeskFittedForm(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Follows the view of the page and the card around it.
    void watch(QScrollArea *page, QWidget *card);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    int contentHeight() const;
    void scheduleFit();
    void fit();

    QPointer<QScrollArea> page_;
    QPointer<QWidget> card_;
    bool fitQueued_ = false;
};
