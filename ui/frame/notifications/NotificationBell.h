#pragma once

#include "core/models/NotificationItem.h"
#include "core/providers/notifications/NotificationActions.h"
#include "ui/widgets/containers/VeskMenuEntity.h"
#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QDateTime>
#include <QWidget>
#include <memory>

class NotificationProvider;
class NotificationRow;
class QHBoxLayout;
class QVBoxLayout;
class VeskButton;
class VeskScrollArea;
class VeskTextView;

// The age of a time stamp: "just now", "5m ago", "3h ago", "2d ago".
QString notificationTimeAgo(const QDateTime &time, const QDateTime &now);

// Where each of `titles` stands among those of the same title (", 2 of 3"),
// so that controls named by a title that repeats still sound different to a
// screen reader; empty for a title of its own.
QStringList notificationPlaces(const QStringList &titles);

// The bell at the end of the top bar: opens the notification history as a
// 380-px menu below it, extending to the left. Nothing without a registered
// NotificationProvider.
class NotificationBell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 380;

    explicit NotificationBell(QWidget *parent = nullptr);

    VeskButton *button() const { return button_; }
    QCoro::Task<void> open();

private:
    std::shared_ptr<NotificationProvider> provider_;
    VeskButton *button_ = nullptr;
    bool panelOpen_ = false;
};

// The menu's one entry: "Notifications" with "Clear all", then the history
// (newest first, at most 360 px before it scrolls) or "No notifications".
// Each change of the history redraws it in place: rows stay as long as their
// notification does, so the focus, a selection and the scroll position
// survive; a row that comes or goes does not move the row the person is
// reading (or working in) once the list is scrolled.
class NotificationPanel : public VeskMenuEntity {
    Q_OBJECT
public:
    static constexpr int kMaxListHeight = 360;

    explicit NotificationPanel(std::shared_ptr<NotificationProvider> provider, QWidget *parent = nullptr);
    qreal entityWidth() const override { return NotificationBell::kPanelWidth; }
    QSize sizeHint() const override;

private:
    void refresh();
    void placeRows();
    // The row the view keeps in place, and where in the view it stands.
    struct Anchor {
        NotificationRow *row = nullptr;
        int fromTop = 0;
    };
    Anchor anchorBefore(const QList<NotificationRow *> &kept) const;

    std::shared_ptr<NotificationProvider> provider_;
    QVBoxLayout *column_;
    QHBoxLayout *headerRow_;
    VeskButton *clearAll_ = nullptr;
    QWidget *empty_ = nullptr; // "No notifications", while the history is empty
    VeskScrollArea *scroll_;
    QWidget *list_;
    QVBoxLayout *rowsLayout_;
    QList<NotificationRow *> rows_;
    QList<QWidget *> separators_;
    VeskConnectionGuard guard_; // last member: destroyed first
};

// One history row: type icon, title, age, message, links and the dismiss
// button. A row whose action has a handler is clickable: the menu closes,
// the handler runs, and the notification is marked read when it says it
// handled it.
class NotificationRow : public QWidget {
    Q_OBJECT
public:
    // `place`: the row's place among rows of its title, added to the names of its controls.
    NotificationRow(NotificationItem item, std::shared_ptr<NotificationProvider> provider, const QString &place = {},
                    QWidget *parent = nullptr);

    const NotificationItem &item() const { return item_; }
    // Whether the row draws `item` as it is (its read flags aside).
    bool draws(const NotificationItem &item) const;
    // Takes the item's new flags, its place and the age now.
    void update(const NotificationItem &item, const QString &place);
    QWidget *dismissButton() const { return dismiss_; }
    NotificationActions::Handler handler() const;
    QCoro::Task<void> runAction(NotificationActions::Handler handler);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void nameControls();

    NotificationItem item_;
    std::shared_ptr<NotificationProvider> provider_;
    QString place_;
    VeskTextView *age_ = nullptr;
    QWidget *action_ = nullptr;
    QWidget *dismiss_ = nullptr;
};
