/*
 * An underlined text in the primary colour that opens its link's URL when the left button is
 * released over it.
 */
#include "ui/frame/notifications/NotificationLinkText.h"

#include "core/utils/Async.h"
#include "core/utils/Instance.h"
#include "core/utils/LogFailure.h"
#include "ui/widgets/core/VeskText.h"

#include <QMouseEvent>

namespace {
VeskTextStyle linkStyle() {
    VeskTextStyle style = VeskText::style(VeskText::Kind::primary12);
    style.role = &VeskColor::primary;
    style.underline = true;
    return style;
}
} // namespace

// The base is built before link_, so link.text is read before link is moved from.
NotificationLinkText::NotificationLinkText(NotificationLink link, QWidget *parent)
    : VeskTextView(link.text, linkStyle(), parent), link_(std::move(link)) {
    setCursor(Qt::PointingHandCursor);
}

void NotificationLinkText::mouseReleaseEvent(QMouseEvent *event) {
    // A release outside the text, as after dragging off it, opens nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    detach(openUrl(link_.url), logFailure(QStringLiteral("Opening ") + link_.url));
}
