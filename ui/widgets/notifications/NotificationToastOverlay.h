#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

class NotificationProvider;
class VeskNotification;

// The notification toasts over a page: a column sized to its content, 24 px
// from the page's top and right edges, newest on top, on the window's toast
// layer. Without a registered NotificationProvider it shows nothing.
class NotificationToastOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEdge = 24;
    static constexpr int kGap = 8;

    explicit NotificationToastOverlay(QWidget *page);

    QList<VeskNotification *> cards() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void relayout();

    QPointer<QWidget> page_;
    std::shared_ptr<NotificationProvider> provider_;
    QHash<quint64, VeskNotification *> cards_;
    QList<quint64> order_;
};
