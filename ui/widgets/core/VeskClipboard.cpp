/*
 * Reads and writes text on the desktop clipboard through a replaceable object; instance() returns
 * the installed one, or else a shared default.
 */
#include "ui/widgets/core/VeskClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <stdexcept>

namespace {
VeskClipboard *installed = nullptr;

QClipboard *desktopClipboard() {
    QClipboard *c =
        qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    // Reached when there is no application object or it is not a GUI one.
    if (!c) throw std::runtime_error("no clipboard available");
    return c;
}
} // namespace

void VeskClipboard::setText(const QString &text) { desktopClipboard()->setText(text); }

std::optional<QString> VeskClipboard::text() {
    const QMimeData *data = desktopClipboard()->mimeData();
    // Keeps a clipboard without text (none) apart from one that holds an empty string.
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
}

VeskClipboard &VeskClipboard::instance() {
    static VeskClipboard desktop;
    return installed ? *installed : desktop;
}

void VeskClipboard::install(VeskClipboard *clipboard) { installed = clipboard; }
