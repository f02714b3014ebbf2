/*
 * Copies a fixed text on each press and confirms it with a green check that a single-shot timer
 * takes back. copy() shows the check only after the clipboard took the text, and setCopied() keeps
 * the flag, icon and colour in step.
 */
#include "ui/widgets/buttons/CopyButton.h"

#include "core/utils/Clock.h"
#include "ui/theme/VeskColor.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/feedback/VeskSnackBar.h"

namespace {
constexpr int kCopiedMs = 2000;

VeskButtonOptions copyOptions() {
    VeskButtonOptions o;
    o.variant = ButtonVariant::icon;
    o.padding = QMarginsF(9.5, 9.5, 9.5, 9.5);
    o.icon = VeskSvgAsset::iconCopy;
    return o;
}
} // namespace

CopyButton::CopyButton(const QString &copyText, QWidget *parent)
    : VeskButton(QString(), {}, copyOptions(), parent), copyText_(copyText), reset_(new Timer(this)) {
    setObjectName(QStringLiteral("copyButton"));
    setAccessibleName(QStringLiteral("Copy"));
    reset_->setSingleShot(true);
    connect(reset_, &Timer::timeout, this, [this] { setCopied(false); });
    // The base was built without an action, which counts as disabled; this call makes the button
    // usable.
    setOnPressed(VeskButton::sync([this] { copy(); }));
}

void CopyButton::setCopyText(const QString &text) {
    if (text == copyText_) return;
    copyText_ = text;
    // The check belongs to the old text, so its pending timeout goes with it.
    reset_->stop();
    setCopied(false);
}

void CopyButton::copy() {
    try {
        VeskClipboard::instance().setText(copyText_);
    } catch (...) {
        showSnackBar(this, QStringLiteral("Could not copy: ") + VeskActionErrors::describe(std::current_exception()));
        return;
    }
    setCopied(true);
    // A second copy while the check shows starts the full 2000 ms again.
    reset_->stop();
    reset_->start(kCopiedMs);
}

void CopyButton::setCopied(bool copied) {
    copied_ = copied;
    setIcon(copied ? VeskSvgAsset::iconCheck : VeskSvgAsset::iconCopy);
    // No colour means the variant's own colour returns.
    setTextColor(copied ? std::optional<QColor>(veskHealthyGreen()) : std::nullopt);
}
