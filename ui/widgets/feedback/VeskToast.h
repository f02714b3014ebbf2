#pragma once

#include <QString>

class QWidget;

enum class VeskToastVariant { defaultVariant, destructive };
enum class VeskToastPosition { topRight, bottomRight, topLeft };

// Shows a small card in the top-right corner of the window that holds
// `context`, above everything else, for 4 s. Toasts stack, oldest on top; each
// leaves 4 s after its own arrival or when its × is clicked. Dropped silently
// when there is no window.
void showVeskToast(QWidget *context, const QString &message,
                   VeskToastVariant variant = VeskToastVariant::defaultVariant);
