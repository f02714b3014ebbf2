#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QImage>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

class VeskOverlayHost;

struct VeskDialogRouteOptions {
    bool blur = false; // the page below is blurred as well as darkened
    QColor barrier = QColor(0, 0, 0, 138);
    bool barrierDismissible = true; // a click outside (or Escape) closes without a value
    // A page pushed over the window: the content fills it and paints its own
    // background; no barrier, and no answer from VeskDialogSeam (tests drive
    // pages through their widgets).
    bool fullPage = false;
    // A sheet that rises from the bottom edge: the content spans the window's
    // width, as tall as it asks for but at most this share of the window's
    // height (0 for a centred dialog). Tests answer it as kind "sheet".
    qreal bottomSheetMaxHeight = 0;
    // A centred dialog whose content shrinks or grows while it is open keeps
    // its top edge (as far as the window allows) instead of centring anew, so
    // that a field at its top stays under the caret.
    bool keepTop = false;
    // False: the focus stays where it is as the dialog opens, for a dialog
    // that another, opened over it at once, takes the focus into.
    bool takeFocus = true;
};

// A modal dialog inside its window: a barrier over the whole window with the
// dialog's content centred on it. It lives until closed and hands its close
// value to whoever opened it. As a stock dialog it starts on its autofocus
// field (else its default button, else its first control), keeps Tab and
// Shift+Tab among its own controls, presses its default button on Enter and
// closes on Escape when dismissible; the focus goes back where it was when it
// closes. A screen reader hears a modal dialog named by its title.
class VeskDialogRoute : public QWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    // On a hidden widget that holds the focus for a moment (a menu closed for
    // its chosen item): the widget a dialog opened then returns the focus to.
    static constexpr const char *kReturnFocusProperty = "veskReturnFocus";
    // Opens the content `builder` makes in the window of `context` and gives
    // the value it is closed with (an invalid QVariant for none). A queued
    // answer of VeskDialogSeam is taken instead of showing anything.
    static QCoro::Task<QVariant> open(QWidget *context, const QString &title, std::function<QWidget *()> builder,
                                      VeskDialogRouteOptions options);
    // Closes the dialog that holds `widget`; false when none does.
    static bool closeOf(QWidget *widget, const QVariant &value = QVariant());
    // Closes the dialog that holds `widget` and runs `then` (what was chosen
    // in it), and only then gives the focus back where it was, when `then`
    // did not take it elsewhere: a screen reader hears the focus go once.
    static void closeOfThen(QWidget *widget, const std::function<void()> &then);
    // The open dialogs of a window, oldest first.
    static QList<VeskDialogRoute *> openIn(QWidget *anyWidgetInWindow);
    // Where the dialog that holds `widget` gives the focus back when it
    // closes (null when none holds it), and setting it: for a dialog that
    // comes back over the page its opener is on, after what it opened (and
    // what held the focus as it opened again) is gone.
    static QWidget *returnFocusOf(QWidget *widget);
    static void setReturnFocusOf(QWidget *widget, QWidget *to);
    // Lets the dialog that holds `widget` close on a click outside and on
    // Escape, or not (while it runs work that must not be cut off).
    static void setDismissibleOf(QWidget *widget, bool dismissible);

    QWidget *content() const { return content_; }
    QString title() const { return title_; }
    bool isClosed() const { return closed_; }
    bool isDismissible() const { return options_.barrierDismissible; }
    void close(const QVariant &value = QVariant());
    // A blurred dialog takes its picture of the window under it again: the
    // page under it changed while it was open.
    void retakeBackdrop();
    // The dialog's controls in Tab order.
    QList<QWidget *> tabChain() const;

    QAccessible::Role accessibleRole() const override { return QAccessible::Dialog; }
    QString accessibleText() const override { return title_; }
    void addAccessibleState(QAccessible::State &state) const override { state.modal = true; }

signals:
    void closed(const QVariant &value);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    static VeskDialogRoute *holding(QWidget *widget);
    void takeFirstFocus();
    bool mayHoldFocus(QWidget *w) const;
    void keepFocusIn(QWidget *now);
    void pullFocusIn();
    VeskDialogRoute(VeskOverlayHost *overlay, const QString &title, QWidget *content, VeskDialogRouteOptions options);
    void relayout();

    VeskOverlayHost *overlay_;
    QString title_;
    QWidget *content_;
    VeskDialogRouteOptions options_;
    QImage blurred_;
    bool closed_ = false;
    QPointer<QWidget> returnFocus_;
    // With keepTop: the top edge and the window size it was placed for.
    int keptTop_ = -1;
    QSize keptFor_;
    VeskConnectionGuard guard_; // last member: destroyed first
};
