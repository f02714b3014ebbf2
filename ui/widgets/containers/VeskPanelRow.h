#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QScrollArea;

// A page's main card and its side panels (VeskSidePanel): the panels stand
// at the card's right while the card keeps the room it needs beside them
// (`fitsBeside` is asked with the card's width there). Where it would not
// (a large text size in a small window: a title that wraps, a table that
// scrolls sideways), they go below the card, as wide as it, and the card and
// each panel take at least the height of the scroll view the row lies in, so
// the card shows its rows and a panel its form whole; the page then scrolls
// from one to the next, and a panel that opens is brought into view.
class VeskPanelRow : public QWidget {
    Q_OBJECT
public:
    VeskPanelRow(QWidget *main, std::function<bool(int mainWidth)> fitsBeside, QWidget *parent = nullptr);

    // Adds a panel after the others (it may be hidden, shown later).
    void addPanel(QWidget *panel);
    // Whether the shown panels stand below the card.
    bool panelsBelow() const { return below_; }
    // With the panels beside the card, the row takes the height its scroll
    // view has, whatever its content would ask (a page that fitted its
    // window before it could scroll keeps doing so); below, it asks its own.
    void setFillsViewBeside(bool fills);
    // Asks again, once the events queued now have run, whether the card has
    // its room beside the panels (its content changed what it needs).
    void rearrange();

    bool hasHeightForWidth() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    void rearrangeLater();
    void fitHeights();
    QScrollArea *scrollView();

    QWidget *main_;
    std::function<bool(int)> fitsBeside_;
    QBoxLayout *layout_;
    QList<QPointer<QWidget>> panels_;
    QPointer<QScrollArea> scroll_;
    bool below_ = false;
    bool queued_ = false;
    bool fillsViewBeside_ = false;
};
