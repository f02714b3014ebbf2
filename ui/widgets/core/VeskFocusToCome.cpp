/*
 * A page's pending focus is a child object of it, found by searching the widget tree.
 */
#include "ui/widgets/core/VeskFocusToCome.h"

#include <QWidget>

VeskFocusToCome::VeskFocusToCome(QWidget *page) : QObject(page) {}

VeskFocusToCome *VeskFocusToCome::in(const QWidget *w) {
    if (!w) return nullptr;
    for (VeskFocusToCome *toCome : w->findChildren<VeskFocusToCome *>()) {
        const auto *page = qobject_cast<QWidget *>(toCome->parent());
        if (page && page->isVisible()) return toCome;
    }
    return nullptr;
}

void VeskFocusToCome::settle() {
    // Detached first, so in() no longer finds it while slots of settled() run.
    setParent(nullptr);
    emit settled();
    deleteLater();
}
