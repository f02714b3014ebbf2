/*
 * Reads the clipboard on each press and hands the text to the callback given at construction. A
 * failed read ends in a snackbar and never reaches the callback, whose own call goes through
 * VeskActionErrors.
 */
#include "ui/widgets/buttons/PasteButton.h"

#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/feedback/VeskSnackBar.h"

namespace {
VeskButtonOptions pasteOptions() {
    VeskButtonOptions o;
    o.variant = ButtonVariant::icon;
    o.padding = QMarginsF(10.5, 10.5, 10.5, 10.5);
    o.icon = VeskSvgAsset::clipboardPaste;
    return o;
}
} // namespace

PasteButton::PasteButton(std::function<void(const QString &)> onPaste, QWidget *parent)
    : VeskButton(QString(), {}, pasteOptions(), parent), onPaste_(std::move(onPaste)) {
    setObjectName(QStringLiteral("pasteButton"));
    setAccessibleName(QStringLiteral("Paste"));
    setOnPressed(VeskButton::sync([this] { paste(); }));
}

void PasteButton::paste() {
    std::optional<QString> text;
    try {
        text = VeskClipboard::instance().text();
    } catch (...) {
        showSnackBar(this, QStringLiteral("Error accessing clipboard"));
        return;
    }
    // The lambda holds its own copies of callback and text, so it does not rely on this button's
    // members while it runs.
    if (text && onPaste_) VeskActionErrors::call(this, [f = onPaste_, t = *text] { f(t); });
}
