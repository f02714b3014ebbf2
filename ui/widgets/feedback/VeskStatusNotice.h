#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QRect>

// An outcome told to a screen reader where the focus is not (the answer of a
// command typed, the panel a search opened): an object of the notification
// role (the alert role for a failure) that reads its words, laid over the
// place that shows the outcome and painting nothing. Its show is what a
// screen reader speaks. Each outcome is a new object, so a reader that
// holds the last one reads the next afresh.
class VeskStatusNotice : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    // Tells `words` over `area` of `host` (its whole rect when empty); what
    // `host` told before goes.
    static VeskStatusNotice *tell(QWidget *host, const QString &words,
                                  QAccessible::Role role = QAccessible::Notification, QRect area = {});

    QAccessible::Role accessibleRole() const override { return role_; }
    QString accessibleText() const override { return words_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VeskStatusNotice(QWidget *host, const QString &words, QAccessible::Role role);

    QString words_;
    QAccessible::Role role_;
    bool announced_ = false;
};
