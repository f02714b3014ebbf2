/*
 * Sends simulated presses and key strokes to a shown window and looks at where its widgets are, or
 * what they hold, before and after. Both audits take the same path: collect the candidates, find
 * the visible part of one with shownPart, ask childAt whether a press there would reach it, press
 * through the QWindow, and let the queued events run before looking again. Presses are aimed in
 * window coordinates. The candidates are held in QPointers, since handling a press may destroy a
 * widget.
 */
#include "tests/app/legibility/PressAudit.h"

#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {
// Walks up the parents and puts each in front, so the outermost widget comes first, as in "QWidget
// > QLineEdit#amount". A null widget gives an empty string, which lets callers pass a childAt or
// focusWidget result unchecked.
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
    // An event handled in one round may post another, so a single pass could stop halfway through
    // a chain of queued work.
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

// Starts from the whole widget and cuts it down by the window, then by each scroll viewport on the
// way up. A field 40 px high at y = 140 in a viewport that ends at 150 keeps 10 px. isVisible
// alone can't tell this, as it stays true for a widget scrolled out of sight.
QRect PressAudit::shownPart(const QWidget *w) {
    if (!w || !w->isVisible()) return {};
    const QWidget *window = w->window();
    QRect part(pressedPlace(w), w->size());
    part &= window->rect();
    for (const QWidget *a = w->parentWidget(); a && a != window; a = a->parentWidget()) {
        auto *area = qobject_cast<const QAbstractScrollArea *>(a);
        // A scroll area's own scroll bars lie outside its viewport, so the viewport must not clip
        // them.
        if (!area || !area->viewport()->isAncestorOf(w)) continue;
        part &= QRect(pressedPlace(area->viewport()), area->viewport()->size());
    }
    return part;
}

QList<PressAudit::Finding> PressAudit::pressesThatMove(QWidget *within) {
    QList<Finding> out;
    if (!within) return out;
    QWidget *window = within->window();
    // Null until the window has been created natively, so an empty result may also mean that
    // nothing was pressed.
    QWindow *handle = window->windowHandle();
    if (!handle) return out;
    QList<QPointer<QWidget>> controls;
    for (QWidget *w : within->findChildren<QWidget *>())
        if ((w->focusPolicy() & Qt::ClickFocus) && w->isEnabled() && !w->isWindow()) controls << w;
    for (const QPointer<QWidget> &control : controls) {
        if (!control || !control->isVisible()) continue;
        // Measured afresh for each control, because an earlier press may have scrolled the view.
        const QRect part = shownPart(control);
        if (part.width() < 2 || part.height() < 2) continue;
        // Only where the press reaches the control itself.
        QWidget *there = window->childAt(part.center());
        // A press on an inner child counts as one on the control. A null result, where no child
        // lies at the point, skips the control.
        if (there != control && !control->isAncestorOf(there)) continue;
        // The person typed in the field before.
        VeskFocusRing::markKeyboardUse(window);
        const QPoint from = pressedPlace(control);
        QTest::mousePress(handle, Qt::LeftButton, {}, part.center());
        pressTurns();
        // Read before the release, so that only movement caused by the press counts. A control
        // destroyed by its press is given its old place and yields no finding.
        const QPoint to = control ? pressedPlace(control) : from;
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(-40, -40));
        pressTurns();
        if (control && to != from) out << Finding{pressedPath(control), from, to};
    }
    return out;
}

namespace {
// Only the nearest scroll area whose content holds the widget is judged: if that one has nothing
// to scroll, the answer is null even when an outer one could scroll.
QScrollArea *scrollingViewAround(QWidget *w) {
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget() && area->widget()->isAncestorOf(w))
            return area->verticalScrollBar()->maximum() > 0 ? area : nullptr;
    return nullptr;
}
} // namespace

// Tries up to three scroll positions per field. A covered strip or a lost focus ends that try with
// one line, while the typing and box checks both run and may each add one.
QStringList PressAudit::lostStripPresses(QWidget *within, int strip) {
    QStringList out;
    if (!within) return out;
    QWidget *window = within->window();
    QWindow *handle = window->windowHandle();
    if (!handle) return out;
    QList<QPointer<VeskTextField>> fields;
    // A read-only or disabled editor could not take the typed digit, and a view without scroll
    // range can't cut a field down to a strip.
    for (VeskTextField *f : within->findChildren<VeskTextField *>())
        if (f->isVisible() && f->editor()->isEnabled() && !f->options().readOnly && scrollingViewAround(f)) fields << f;
    for (const QPointer<VeskTextField> &field : fields) {
        // The field's foot at the view's top, its label's foot at the view's
        // top (the box whole below it), or its head at the view's foot.
        enum class Strip { footAtTop, labelFootAtTop, headAtFoot };
        for (const Strip kind : {Strip::footAtTop, Strip::labelFootAtTop, Strip::headAtFoot}) {
            // Looked up again for each strip, as the field may be gone or its view may have lost
            // its range since the last one.
            QScrollArea *view = field ? scrollingViewAround(field) : nullptr;
            if (!view) continue;
            auto *label = field->findChild<QWidget *>(QStringLiteral("fieldLabel"));
            // A label no taller than the strip would show whole, so there would be no cut label to
            // press.
            if (kind == Strip::labelFootAtTop && (!label || !label->isVisible() || label->height() <= strip)) continue;
            const int top = field->mapTo(view->widget(), QPoint(0, 0)).y();
            // With a field at 200 in the content, 60 px high, a viewport of 150 and a strip of 12,
            // this gives 62, which puts the field's head at 138 in the viewport. The foot case
            // gives 200 + 60 - 12 = 248, leaving its last 12 px at the top.
            int value = top - view->viewport()->height() + strip;
            if (kind == Strip::footAtTop) value = top + field->height() - strip;
            if (kind == Strip::labelFootAtTop)
                value = label->mapTo(view->widget(), QPoint(0, 0)).y() + label->height() - strip;
            view->verticalScrollBar()->setValue(value);
            pressTurns();
            const QRect part = shownPart(kind == Strip::labelFootAtTop ? label : static_cast<QWidget *>(field));
            // The scroll bar clamps the value to its range, so a field near either end of the
            // content may show whole or not at all. Such a position is no strip and is skipped.
            if (part.height() < 2 || part.height() >= field->height()) continue;
            const QString where =
                QStringLiteral("%1 with %2 px of %3 at the view's %4")
                    .arg(pressedPath(field))
                    .arg(part.height())
                    .arg(kind == Strip::labelFootAtTop ? QStringLiteral("its label") : QStringLiteral("it"))
                    .arg(kind == Strip::headAtFoot ? QStringLiteral("foot") : QStringLiteral("top"));
            // Another field had the focus, as after typing in it.
            for (const QPointer<VeskTextField> &other : fields)
                if (other && other != field && other->isVisible()) {
                    other->editor()->setFocus(Qt::MouseFocusReason);
                    break;
                }
            // Above or below the editor, not on a button at its end; on the label, on its text.
            const QPoint at(kind == Strip::labelFootAtTop
                                ? part.left() + std::min(part.width() / 2, 20)
                                : pressedPlace(field->editor()).x() + field->editor()->width() / 2,
                            part.center().y());
            QWidget *there = window->childAt(at);
            if (there != field && !field->isAncestorOf(there)) {
                out << where + QStringLiteral(": covered by ") + pressedPath(there);
                continue;
            }
            QTest::mousePress(handle, Qt::LeftButton, {}, at);
            pressTurns();
            QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
            pressTurns();
            if (!field) continue;
            QWidget *focus = QApplication::focusWidget();
            // The focus may be null here, which also counts as lost. Past this check it is the
            // editor, so the keys below can be sent to it.
            if (focus != field->editor()) {
                out << where + QStringLiteral(": the focus went to ") + pressedPath(focus);
                continue;
            }
            const QString before = field->text();
            // A click may leave the caret inside the text. At the end, the digit must give exactly
            // the old text plus "0".
            QTest::keyClick(focus, Qt::Key_End);
            // A digit every field takes, which no amount field caps at the balance.
            QTest::keyClicks(focus, QStringLiteral("0"));
            pressTurns();
            if (field->text() != before + QStringLiteral("0"))
                out << where + QStringLiteral(": typing 0 after \"%1\" gave \"%2\"").arg(before, field->text());
            // Takes the digit out again, so that the next strip starts from the field's former
            // text.
            QTest::keyClick(focus, Qt::Key_Backspace);
            pressTurns();
            // What is typed shows: the box came whole into view.
            const QRect box = shownPart(field->box());
            if (box.size() != field->box()->size())
                out << where + QStringLiteral(": the box shows %1 of its %2 px after the click")
                                   .arg(box.height())
                                   .arg(field->box()->height());
        }
    }
    return out;
}
