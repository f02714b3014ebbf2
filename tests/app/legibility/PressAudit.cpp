#include "tests/app/legibility/PressAudit.h"

#include "ui/widgets/core/VeskFocusRing.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {
QString pressedPath(const QWidget *w) {
    QStringList parts;
    for (; w; w = w->parentWidget()) {
        QString part = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty()) part += QLatin1Char('#') + w->objectName();
        parts.prepend(part);
    }
    return parts.join(QStringLiteral(" > "));
}

QPoint pressedPlace(const QWidget *w) { return w->mapTo(w->window(), QPoint(0, 0)); }

// A turn of the event loop as a person's press and release leave between
// them: what the press queued (a scroll on the next turn) runs.
void pressTurns() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
} // namespace

QString PressAudit::Finding::line() const {
    return QStringLiteral("press moves its target: %1 from (%2, %3) to (%4, %5)")
        .arg(where)
        .arg(from.x())
        .arg(from.y())
        .arg(to.x())
        .arg(to.y());
}

QRect PressAudit::shownPart(const QWidget *w) {
    if (!w || !w->isVisible()) return {};
    const QWidget *window = w->window();
    QRect part(pressedPlace(w), w->size());
    part &= window->rect();
    for (const QWidget *a = w->parentWidget(); a && a != window; a = a->parentWidget()) {
        auto *area = qobject_cast<const QAbstractScrollArea *>(a);
        if (!area || !area->viewport()->isAncestorOf(w)) continue;
        part &= QRect(pressedPlace(area->viewport()), area->viewport()->size());
    }
    return part;
}

QList<PressAudit::Finding> PressAudit::pressesThatMove(QWidget *within) {
    QList<Finding> out;
    if (!within) return out;
    QWidget *window = within->window();
    QWindow *handle = window->windowHandle();
    if (!handle) return out;
    QList<QPointer<QWidget>> controls;
    for (QWidget *w : within->findChildren<QWidget *>())
        if ((w->focusPolicy() & Qt::ClickFocus) && w->isEnabled() && !w->isWindow()) controls << w;
    for (const QPointer<QWidget> &control : controls) {
        if (!control || !control->isVisible()) continue;
        const QRect part = shownPart(control);
        if (part.width() < 2 || part.height() < 2) continue;
        // Only where the press reaches the control itself.
        QWidget *there = window->childAt(part.center());
        if (there != control && !control->isAncestorOf(there)) continue;
        // The person typed in the field before.
        VeskFocusRing::markKeyboardUse(window);
        const QPoint from = pressedPlace(control);
        QTest::mousePress(handle, Qt::LeftButton, {}, part.center());
        pressTurns();
        const QPoint to = control ? pressedPlace(control) : from;
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(-40, -40));
        pressTurns();
        if (control && to != from) out << Finding{pressedPath(control), from, to};
    }
    return out;
}
