#pragma once

#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>

class NotificationProvider;
class VeskNotification;
class VeskOverlayHost;

// The notification toasts over a page: a column sized to its content, 24 px
// from the page's right edge and from its top, or from the window's top bar
// where it is given one, so that the bell stays within reach; hidden while the notification panel is open.
// Newest on top, on the toast layer of
// the window the page is in now (a page is often built before it is placed
// in its window), so they stay above that window's dialogs. Without a
// registered NotificationProvider it shows nothing.
class NotificationToastOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEdge = 24;
    static constexpr int kGap = 8;

    // `bar`: the page's top bar, which the window's toasts keep clear of.
    // `foot`: the page's bottom bar, which they stay above.
    explicit NotificationToastOverlay(QWidget *page, QWidget *bar = nullptr, QWidget *foot = nullptr);
    // The toasts it held back get their clocks back.
    ~NotificationToastOverlay() override;

    QList<VeskNotification *> cards() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void relayout();
    // Moves onto the overlay of the page's current window.
    void attach();

    QPointer<QWidget> page_;
    QPointer<QWidget> bar_;
    QPointer<QWidget> foot_;
    QPointer<VeskOverlayHost> host_;
    std::shared_ptr<NotificationProvider> provider_;
    QHash<quint64, VeskNotification *> cards_;
    QList<quint64> order_;
    QSet<quint64> waiting_;     // held back for lack of room, their clocks held
    VeskConnectionGuard guard_; // last member: destroyed first
};
