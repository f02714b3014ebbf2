/*
 * Turns a title, a builder and a few settings into one call of VeskDialogRoute::open, and hands
 * its task back to the caller. The variants differ in the route options they set and in what they
 * wrap around the built content. widgetDialog puts the content in a card inside a panel; the
 * success and error dialogs build on it and drop the close value. Nothing is kept here between
 * calls.
 */
#include "ui/widgets/dialogs/VeskDialogs.h"

#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskColumn.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/DialogButtons.h"
#include "ui/widgets/dialogs/VeskBottomSheet.h"
#include "ui/widgets/dialogs/VeskDialogPanel.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"

namespace {

QWidget *widgetDialogContent(const QString &title, const QString &subtitle, QWidget *child,
                             const std::optional<VeskDialogAction> &action, int maxWidth) {
    QWidget *content = child;
    // Without an action the child goes into the card as it is; with one, a column puts the button
    // 16 below it.
    if (action) {
        VeskFlexOptions o;
        o.spacing = 16;
        o.cross = VeskCrossAlign::stretch;
        o.mainAxisMin = true;
        content = new VeskColumn(QList<QWidget *>{child, new VeskDialogActionButton(*action)}, o);
    }
    VeskCardOptions card;
    card.title = title;
    card.subtitle = subtitle;
    card.withPadding = true;
    card.bottomPadding = true;
    card.withCloseButton = true;
    auto *c = new VeskCard(content, card);
    return new VeskDialogPanel(c, maxWidth);
}

// Takes the task by value, so the coroutine's own frame keeps it alive until the dialog closes.
// The close value is dropped.
QCoro::Task<void> waitForClose(QCoro::Task<QVariant> dialog) { co_await std::move(dialog); }

QWidget *simpleContent(const QString &subtitle) {
    auto *text = VeskText::primary15(subtitle);
    VeskTextStyle s = text->textStyle();
    s.role = &VeskColor::textSecondary;
    text->setTextStyle(s);
    text->setObjectName(QStringLiteral("dialogSubtitle"));
    VeskFlexOptions col;
    col.spacing = 12;
    col.cross = VeskCrossAlign::stretch;
    col.mainAxisMin = true;
    return new VeskColumn(QList<QWidget *>{text, new DialogButtons}, col);
}
} // namespace

VeskDialogRouteOptions VeskDialogs::themedOptions(bool barrierDismissible) {
    VeskDialogRouteOptions o;
    o.blur = true;
    // Alpha 140 of 255 is about 55 %, a shade darker than the 138 of the plain dialog.
    o.barrier = QColor(0, 0, 0, 140);
    o.barrierDismissible = barrierDismissible;
    return o;
}

QCoro::Task<QVariant> VeskDialogs::showThemedDialog(QWidget *context, const QString &title, Builder builder,
                                                    bool barrierDismissible) {
    return VeskDialogRoute::open(context, title, std::move(builder), themedOptions(barrierDismissible));
}

QCoro::Task<QVariant> VeskDialogs::pushPage(QWidget *context, const QString &title, Builder builder) {
    VeskDialogRouteOptions o;
    o.fullPage = true;
    o.barrier = Qt::transparent;
    // With neither a click outside nor Escape closing it, the page must offer its own way out, or
    // the awaiting caller never resumes.
    o.barrierDismissible = false;
    return VeskDialogRoute::open(context, title, std::move(builder), o);
}

QCoro::Task<QVariant> VeskDialogs::showModalBottomSheet(QWidget *context, const QString &title, Builder builder,
                                                        qreal maxHeight) {
    VeskDialogRouteOptions o;
    // A share of the window's height: 0.88 of a window 1000 high allows 880. Passing 0 would
    // select a centred dialog instead of a sheet.
    o.bottomSheetMaxHeight = maxHeight;
    return VeskDialogRoute::open(
        context, title, [builder = std::move(builder)] { return new VeskBottomSheet(builder()); }, o);
}

QCoro::Task<QVariant> VeskDialogs::showVeskDialog(QWidget *context, const QString &title, Builder builder) {
    return VeskDialogRoute::open(context, title, std::move(builder), VeskDialogRouteOptions());
}

QCoro::Task<QVariant> VeskDialogs::widgetDialog(QWidget *context, const QString &title, Builder child,
                                                std::optional<VeskDialogAction> action, int maxWidth,
                                                const QString &subtitle,
                                                std::optional<VeskDialogRouteOptions> options) {
    // The title goes to the route, which is named by it, and to the card, which displays it. The
    // builder captures copies, so it does not depend on the caller's strings when it runs.
    return VeskDialogRoute::open(
        context, title,
        [title, subtitle, child = std::move(child), action, maxWidth] {
            return widgetDialogContent(title, subtitle, child(), action, maxWidth);
        },
        options.value_or(themedOptions()));
}

// GCC 12 destroys some temporaries of a co_await expression twice, so the
// dialogs are built outside the coroutine that waits for them.
QCoro::Task<void> VeskDialogs::successDialog(QWidget *context, const QString &title, const QString &subtitle) {
    return waitForClose(widgetDialog(context, title, [subtitle] { return simpleContent(subtitle); }));
}

QCoro::Task<void> VeskDialogs::errorDialog(QWidget *context, const QString &subtitle) {
    return waitForClose(widgetDialog(context, QStringLiteral("Could not execute withdrawal"),
                                     [subtitle] { return simpleContent(subtitle); }));
}
