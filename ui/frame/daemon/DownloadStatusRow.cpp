/*
 * Shows one snapshot of a running download as a message with a bar beside it and the sizes in the
 * tooltip. The constructor does all the work and nothing refreshes the row, so new progress needs
 * a new one.
 */
#include "ui/frame/daemon/DownloadStatusRow.h"

#include "core/formats/BitcoinFormatting.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/loaders/ProgressBar.h"

#include <QHBoxLayout>

namespace {
// An empty message falls back to the name, as in "Downloading foo"; label, tooltip and the bar's
// accessible name share this text.
QString messageOf(const QString &name, const DownloadProgress &p) {
    return p.message.isEmpty() ? QStringLiteral("Downloading ") + name : p.message;
}
} // namespace

QString DownloadStatusRow::tooltipText(const QString &name, const DownloadProgress &p) {
    const QString message = messageOf(name, p);
    // A total below 1 counts as unknown, so no size is claimed.
    if (p.mbTotal < 1)
        return message + QStringLiteral("\n") + formatDataSizeFromMB(double(p.mbDownloaded)) +
               QStringLiteral(" so far (size unknown)");
    return message + QStringLiteral("\nProgress: ") + formatDataSizeFromMB(double(p.mbDownloaded)) +
           QStringLiteral("\nSize: ") + formatDataSizeFromMB(double(p.mbTotal));
}

DownloadStatusRow::DownloadStatusRow(const QString &name, const DownloadProgress &p, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("downloadStatusRow"));
    setToolTip(tooltipText(name, p));
    // One line: the message, then the bar.
    auto *col = new QHBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(VeskText::secondary12(messageOf(name, p), {.maxLines = 1, .ellipsis = true}));
    // The same below-1 test as in tooltipText() keeps bar and tooltip in agreement.
    auto *bar = new ProgressBar(double(p.mbDownloaded), p.mbTotal < 1 ? 0 : double(p.mbTotal),
                                ProgressBarOptions{.compact = true});
    bar->setAccessibleName(messageOf(name, p));
    col->addWidget(bar, 1);
}
