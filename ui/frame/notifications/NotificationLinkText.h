#pragma once

#include "core/models/NotificationLink.h"
#include "ui/widgets/core/VeskTextView.h"

// A link under a notification: its text underlined in the primary colour; a
// click opens its address (a failure is logged).
class NotificationLinkText : public VeskTextView {
    Q_OBJECT
public:
    explicit NotificationLinkText(NotificationLink link, QWidget *parent = nullptr);
    const NotificationLink &link() const { return link_; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    NotificationLink link_;
};
