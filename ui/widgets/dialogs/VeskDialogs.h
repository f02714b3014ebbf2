#pragma once

#include "ui/widgets/dialogs/VeskDialogActionButton.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include <QVariant>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

// The modal dialogs of the pages, shown inside the window of `context`. Each
// gives the value the dialog is closed with (an invalid QVariant for none).
// Tests answer them through VeskDialogSeam.
class VeskDialogs {
public:
    using Builder = std::function<QWidget *()>;

    // The themed dialog's options, for a dialog that needs one more.
    static VeskDialogRouteOptions themedOptions(bool barrierDismissible = true);

    // Dimmed (black at 55 %) and blurred background.
    static QCoro::Task<QVariant> showThemedDialog(QWidget *context, const QString &title, Builder builder,
                                                  bool barrierDismissible = true);
    // Pushes a full page over the window (a page route): it covers the
    // window until it closes itself (VeskDialogRoute::closeOf) and gives the
    // value it closed with. Escape is the page's own to handle.
    static QCoro::Task<QVariant> pushPage(QWidget *context, const QString &title, Builder builder);
    // A modal sheet rising from the bottom of the window over a dimmed page:
    // full width, at most maxHeight of the window's height, its content on a
    // VeskBottomSheet. A click outside or Escape closes it without a value;
    // the content closes it with VeskDialogRoute::closeOf.
    static QCoro::Task<QVariant> showModalBottomSheet(QWidget *context, const QString &title, Builder builder,
                                                      qreal maxHeight = 0.88);
    // The plain dimmed background.
    static QCoro::Task<QVariant> showVeskDialog(QWidget *context, const QString &title, Builder builder);
    // A card with the title (and subtitle), a close button, the content and
    // the optional action button under it; scrolls when taller than the window
    // and is never wider than maxWidth. Shown as a themed dialog unless other
    // options are given.
    static QCoro::Task<QVariant> widgetDialog(QWidget *context, const QString &title, Builder child,
                                              std::optional<VeskDialogAction> action = std::nullopt, int maxWidth = 740,
                                              const QString &subtitle = QString(),
                                              std::optional<VeskDialogRouteOptions> options = std::nullopt);
    static QCoro::Task<void> successDialog(QWidget *context, const QString &title, const QString &subtitle);
    // "Could not execute withdrawal" with the error as its subtitle.
    static QCoro::Task<void> errorDialog(QWidget *context, const QString &subtitle);
};
