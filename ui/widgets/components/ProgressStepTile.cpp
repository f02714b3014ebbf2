/*
 * Builds a row of icon, label and optional time from flags that stay fixed for the tile's life.
 * The constructor chooses the widgets, and applyColours() then colours them from the same flags,
 * again on every theme change. A different state takes a new tile.
 */
#include "ui/widgets/components/ProgressStepTile.h"

#include "ui/theme/VeskColor.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"

#include <QHBoxLayout>

namespace {
const QColor kGreen = veskHealthyGreen();
} // namespace

ProgressStepTile::ProgressStepTile(const QString &label, bool done, bool failed,
                                   std::optional<std::chrono::microseconds> elapsed, bool active, QWidget *parent)
    : VeskWidget(parent), done_(done), failed_(failed), active_(active) {
    setObjectName(QStringLiteral("progressStepTile"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // An ended step takes precedence over an active one, and failed over done when both are set.
    if (done || failed) {
        auto *v = new VeskSvgView(failed ? VeskSvgAsset::circleX : VeskSvgAsset::circleCheck, std::nullopt, false,
                                  QSizeF(16, 16));
        icon_ = v;
    } else if (active) {
        auto *spinner = new VeskCircularProgressIndicator(1);
        spinner->setFixedSize(16, 16);
        icon_ = spinner;
    } else {
        auto *v = new VeskSvgView(VeskSvgAsset::circle, std::nullopt, false, QSizeF(16, 16));
        // The pending circle gets its colour role here, because applyColours() colours an image
        // icon only for done or failed steps.
        v->setTintRole(&VeskColor::textSecondary);
        icon_ = v;
    }
    icon_->setObjectName(QStringLiteral("stepIcon"));
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    label_ = VeskText::primary13(label);
    label_->setObjectName(QStringLiteral("stepLabel"));
    row->addWidget(label_, 1, Qt::AlignVCenter);
    // For a step that has not ended the time is ignored and elapsed_ stays null, which the later
    // code checks.
    if ((done || failed) && elapsed) {
        const QString text = elapsedText(*elapsed);
        if (!text.isEmpty()) {
            elapsed_ = VeskText::secondary12(text);
            elapsed_->setObjectName(QStringLiteral("stepElapsed"));
            row->addWidget(elapsed_, 0, Qt::AlignVCenter);
        }
    }
    // Comes last because applyColours() uses the label without a null check.
    applyColours();
}

QString ProgressStepTile::elapsedText(std::chrono::microseconds elapsed) {
    const qint64 us = elapsed.count();
    // Both divisions drop the remainder: 999999 µs gives "999ms", and 2045900 µs gives 2045 ms and
    // 2 s, shown as "2.045s". The zero padding matters, as 45 ms would otherwise read as "2.45s".
    const qint64 ms = us / 1000;
    const qint64 s = us / 1000000;
    if (s == 0) return QString::number(ms) + QStringLiteral("ms");
    return QString::number(s) + QLatin1Char('.') + QStringLiteral("%1").arg(ms % 1000, 3, 10, QLatin1Char('0')) +
           QLatin1Char('s');
}

QColor ProgressStepTile::statusColor() const { return failed_ ? theme().colors().error : kGreen; }

QColor ProgressStepTile::labelColor() const {
    const auto &c = theme().colors();
    if (failed_) return c.error;
    // Active is tested before done here, unlike in the icon choice and accessibleText().
    if (active_) return c.primary;
    if (done_) return kGreen;
    return c.textSecondary;
}

void ProgressStepTile::applyColours() {
    // The casts tell which kind of icon the constructor made, so only the matching branch runs.
    if (auto *v = qobject_cast<VeskSvgView *>(icon_); v && (done_ || failed_)) v->setColor(statusColor());
    if (auto *spinner = qobject_cast<VeskCircularProgressIndicator *>(icon_))
        spinner->setColor(theme().colors().primary);
    // The style is read, given a new colour and set back, which keeps the label's other text
    // settings.
    VeskTextStyle s = label_->textStyle();
    s.color = labelColor();
    label_->setTextStyle(s);
    if (elapsed_) {
        VeskTextStyle e = elapsed_->textStyle();
        e.color = statusColor();
        elapsed_->setTextStyle(e);
    }
}

void ProgressStepTile::themeChanged() {
    applyColours();
    VeskWidget::themeChanged();
}

QString ProgressStepTile::accessibleText() const {
    const QString state = failed_   ? QStringLiteral("failed")
                          : done_   ? QStringLiteral("done")
                          : active_ ? QStringLiteral("running")
                                    : QStringLiteral("pending");
    // Reads for example "Download, done, 2.045s".
    QString text = label_->text() + QStringLiteral(", ") + state;
    if (elapsed_) text += QStringLiteral(", ") + elapsed_->text();
    return text;
}
