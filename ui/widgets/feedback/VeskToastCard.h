#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"
#include "ui/widgets/feedback/VeskToast.h"

#include <functional>

class VeskAnimation;

// One toast: the message, its × and the card drawn in the current look. It
// fades and slides in from the right while its entry becomes visible, and out
// again when dismissed.
class VeskToastCard : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::Notification; }
    QString accessibleText() const override { return message_; }

    static constexpr int kWidth = 320;

    VeskToastCard(const QString &message, VeskToastVariant variant, std::function<void()> onDismiss,
                  QWidget *parent = nullptr);

    QString message() const { return message_; }
    VeskToastVariant variant() const { return variant_; }
    void setShown(bool shown);
    qreal progress() const;
    QColor borderColor() const;
    QColor textColor() const;
    // The × in card coordinates.
    QRectF dismissRect() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void progressChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QFont messageFont() const;
    QFont dismissFont() const;
    qreal messageWidth(int cardWidth) const;

    QString message_;
    VeskToastVariant variant_;
    std::function<void()> onDismiss_;
    VeskAnimation *animation_;
};
