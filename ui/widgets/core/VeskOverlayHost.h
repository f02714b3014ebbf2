#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// The one overlay of a window: in-window dialogs, menus, toasts and tooltips
// are child widgets of the window placed above its content. They move and
// resize with the window, and a grab of the window (headless screenshots)
// shows them. The host keeps them stacked in layer order above every other
// child, also when the window gains children later.
class VeskOverlayHost : public QObject {
    Q_OBJECT
public:
    // Bottom to top; the focus ring of the page sits under every other layer.
    enum class Layer { focus, dialog, menu, snackbar, toast, tooltip };

    // The host of the window that holds `widget`, created on first use;
    // nullptr for a null widget.
    static VeskOverlayHost *of(QWidget *widget);

    QWidget *window() const { return window_; }
    // Places `layer` into the window above its content; the host forgets it
    // when it is destroyed.
    void add(QWidget *layer, Layer kind);
    // Forgets `layer` without destroying it (it moves to another window).
    void remove(QWidget *layer);
    // The live layer widgets of a kind, oldest first.
    QList<QWidget *> layers(Layer kind) const;
    // A point of the screen in the window's coordinates.
    QPoint fromGlobal(const QPoint &global) const;
    // Closes every open menu of the window (a menu bar's, a dropdown's, the
    // notification panel): a menu, a dialog or the palette opening over one
    // never leaves it open beneath. Each gives the focus back to its opener
    // first, so what opens next returns the focus there too.
    void closeMenus() { emit menusClosing(); }

    // Toasts begin below `bar` (the window's top bar, which holds the
    // notification bell), so that they never cover what it holds.
    void keepToastsBelow(QWidget *bar);
    // The bar's bottom edge in the window, 0 without one.
    int toastTop() const;
    // While held, the toast layers stay hidden: the notification panel is
    // open, lists the same notifications, and a toast would cover it.
    void holdToasts(bool held);
    bool toastsHeld() const { return toastsHeld_; }

signals:
    // The window changed its size; full-window layers follow it.
    void resized();
    void menusClosing();
    // The toasts were held or let go.
    void toastsHeldChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit VeskOverlayHost(QWidget *window);
    void restack();

    struct Entry {
        QPointer<QWidget> widget;
        Layer kind;
    };
    QWidget *window_;
    QList<Entry> entries_;
    bool restackQueued_ = false;
    QPointer<QWidget> toastBar_;
    bool toastsHeld_ = false;
};
