#pragma once

#include <QPointer>
#include <QScrollArea>

// A frameless vertical scroll view with the kit's scroll bars whose viewport
// and content stay transparent, so whatever paints behind it (a card, a
// dialog's rounded panel) shows through. QScrollArea::setWidget turns the
// content's background fill on; setContent turns it off again.
//
// When the look changes (the text size from the settings' slider, a font),
// the content is laid out anew and may push the focused control out of sight:
// the view follows it, if it was in sight before.
class VeskScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit VeskScrollArea(QWidget *parent = nullptr);

    void setContent(QWidget *content);
    // Gives any scroll view the kit's scroll bars.
    static void useKitScrollBars(QAbstractScrollArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lookChanged();
    void revealFocus();

    // The focused control in sight when the look last changed, while the
    // content settles into its new layout.
    QPointer<QWidget> keptInSight_;
};
