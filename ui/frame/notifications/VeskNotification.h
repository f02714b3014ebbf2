#pragma once

#include "core/models/DialogType.h"
#include "core/models/NotificationLink.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QList>
#include <functional>

class VeskTextView;

// One notification toast: the type icon, the title over the message, and a
// close button. A click on the card runs onPressed (when given); the close
// button or a sideways drag past a third of the width closes it.
class VeskNotification : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kPadding = 16;
    // Room around the card for its shadow.
    static constexpr int kShadowRoom = 10;

    VeskNotification(const QString &title, const QString &message, DialogType dialogType,
                     std::function<void(const QString &message)> onClose, QList<NotificationLink> links = {},
                     std::function<void()> onPressed = {}, QWidget *parent = nullptr);

    QString title() const { return title_; }
    QString message() const { return message_; }
    // The type's tint of the icon.
    static QColor tintOf(DialogType type);
    void close();
    // Its place among the toasts of its title (", 2 of 2"), added to its close button's name.
    void setPlace(const QString &place);

    QAccessible::Role accessibleRole() const override { return QAccessible::Notification; }
    QString accessibleText() const override { return title_ + QStringLiteral(": ") + message_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QRectF cardRect() const;

    QString title_;
    QString message_;
    std::function<void(const QString &)> onClose_;
    QList<NotificationLink> links_;
    std::function<void()> onPressed_;
    QWidget *content_;
    QWidget *closeButton_;
    std::optional<QPointF> pressAt_;
    qreal dragX_ = 0;
    bool announced_ = false;
};
