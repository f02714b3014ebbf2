/*
 * Adds selection to a text view by keeping two character offsets: anchor_, where the selection
 * began, and cursor_, where it ends now, in either order. The mouse handlers and selectAll()
 * change them through select(), which clamps them and repaints, while setText() resets them.
 * offsetAt() maps a point to an offset and paintEvent() maps offsets back to x positions; both go
 * through layoutLines() and LineGeometry with the same font, so that the highlight matches what
 * was clicked.
 */
#include "ui/widgets/core/VeskSelectableTextView.h"

#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskClipboard.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

namespace {

// One drawn line laid out alone, for the x of an offset in it and back.
class LineGeometry {
public:
    LineGeometry(const QString &text, const QFont &font) : layout_(text, font) {
        layout_.beginLayout();
        line_ = layout_.createLine();
        // Wide enough that the text is not wrapped a second time: it is already one line of the
        // view.
        if (line_.isValid()) line_.setLineWidth(1e9);
        layout_.endLayout();
    }
    qreal xOf(int column) const { return line_.isValid() ? line_.cursorToX(column) : 0; }
    int columnAt(qreal x) const { return line_.isValid() ? line_.xToCursor(x) : 0; }

private:
    // A QTextLine refers into its layout, so layout_ has to live as long as line_.
    QTextLayout layout_;
    QTextLine line_;
};

// Only spaces part words, so a double click on `a-b.c` takes all of it, punctuation included.
bool isWordChar(QChar c) { return !c.isSpace(); }

} // namespace

VeskSelectableTextView::VeskSelectableTextView(const QString &text, const VeskTextStyle &style, QWidget *parent)
    : VeskTextView(text, style, parent) {
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void VeskSelectableTextView::setText(const QString &text) {
    if (text == this->text()) return;
    // The old offsets belong to the old text and could lie past the end of the new one.
    anchor_ = cursor_ = 0;
    VeskTextView::setText(text);
}

QString VeskSelectableTextView::selectedText() const {
    const int size = int(text().size());
    const int start = qBound(0, selectionStart(), size);
    return text().mid(start, qBound(0, selectionEnd(), size) - start);
}

void VeskSelectableTextView::select(int anchor, int cursor) {
    const int size = int(text().size());
    anchor = qBound(0, anchor, size);
    cursor = qBound(0, cursor, size);
    // Most moves of a drag stay within one character, and this spares their repaint.
    if (anchor == anchor_ && cursor == cursor_) return;
    anchor_ = anchor;
    cursor_ = cursor;
    update();
}

void VeskSelectableTextView::selectAll() { select(0, int(text().size())); }

void VeskSelectableTextView::copy() {
    const QString selected = selectedText();
    // With nothing selected, the clipboard keeps what it holds.
    if (selected.isEmpty()) return;
    VeskActionErrors::call(this, [selected] { VeskClipboard::instance().setText(selected); });
}

int VeskSelectableTextView::offsetAt(const QPointF &point) const {
    const QList<Line> lines = layoutLines(width());
    // A point above the text counts as its start and one below as its end, so a drag out of the
    // view selects up to that edge.
    if (lines.isEmpty() || point.y() < lines.first().rect.top()) return 0;
    if (point.y() >= lines.last().rect.bottom()) return int(text().size());
    // Lines are stacked at one height from the top.
    const qreal height = lines.first().rect.height();
    const int index = qBound(0, int((point.y() - lines.first().rect.top()) / height), int(lines.size()) - 1);
    const Line &line = lines[index];
    const LineGeometry geometry(line.text, currentFont());
    return line.start + geometry.columnAt(point.x() - line.rect.left());
}

void VeskSelectableTextView::paintEvent(QPaintEvent *event) {
    if (selectionStart() < selectionEnd()) {
        // This painter ends with the block, before the base class paints: a widget cannot have two
        // active painters. The highlight goes first so that the text is drawn over it.
        QPainter p(this);
        const QColor highlight = veskWithOpacity(theme().colors().primary, 0.35);
        const QRectF damaged = event->rect();
        const QFont font = currentFont();
        for (const Line &line : layoutLines(width())) {
            if (line.rect.bottom() < damaged.top() || line.rect.top() > damaged.bottom()) continue;
            // Cuts the selection to this line: for a line of 8 characters starting at 10, a
            // selection from 5 to 14 gives 10 to 14, so columns 0 to 4.
            const int from = qMax(selectionStart(), line.start);
            const int to = qMin(selectionEnd(), line.start + int(line.text.size()));
            if (from >= to) continue;
            const LineGeometry geometry(line.text, font);
            const qreal left = line.rect.left() + geometry.xOf(from - line.start);
            const qreal right = line.rect.left() + geometry.xOf(to - line.start);
            p.fillRect(QRectF(left, line.rect.top(), right - left, line.rect.height()), highlight);
        }
    }
    VeskTextView::paintEvent(event);
}

void VeskSelectableTextView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        VeskTextView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int at = offsetAt(event->position());
    // Shift stretches the selection from its old anchor; a plain click puts both ends at one
    // offset, which clears it.
    select(event->modifiers() & Qt::ShiftModifier ? anchor_ : at, at);
    event->accept();
}

void VeskSelectableTextView::mouseMoveEvent(QMouseEvent *event) {
    // A move event reports no button of its own, so the held ones are tested.
    if (!(event->buttons() & Qt::LeftButton)) {
        VeskTextView::mouseMoveEvent(event);
        return;
    }
    select(anchor_, offsetAt(event->position()));
    event->accept();
}

void VeskSelectableTextView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        VeskTextView::mouseDoubleClickEvent(event);
        return;
    }
    const QString &t = text();
    // Grows both ways from the clicked offset: in `ab cd`, offset 4 gives 3 to 5. With spaces on
    // both sides the selection ends up empty.
    int start = qBound(0, offsetAt(event->position()), int(t.size()));
    int end = start;
    while (start > 0 && isWordChar(t[start - 1])) --start;
    while (end < t.size() && isWordChar(t[end])) ++end;
    select(start, end);
    event->accept();
}

void VeskSelectableTextView::keyPressEvent(QKeyEvent *event) {
    if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::Copy) {
        copy();
    } else {
        VeskTextView::keyPressEvent(event);
        // Returns before accept(), so that the base class decides what becomes of other keys.
        return;
    }
    event->accept();
}

QMenu *VeskSelectableTextView::createContextMenu() {
    auto *menu = new QMenu(this);
    QAction *copyAction = menu->addAction(QStringLiteral("Copy"), this, [this] { copy(); });
    copyAction->setShortcut(QKeySequence::Copy);
    // The states are read once, as the menu is built, so each request needs a new menu.
    copyAction->setEnabled(selectionStart() < selectionEnd());
    menu->addSeparator();
    QAction *all = menu->addAction(QStringLiteral("Select All"), this, [this] { selectAll(); });
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!text().isEmpty());
    return menu;
}

void VeskSelectableTextView::contextMenuEvent(QContextMenuEvent *event) {
    // Not exec(): no nested loop, and the menu goes with the text if that goes first.
    QMenu *menu = createContextMenu();
    // Without this, closed menus would pile up as children of the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}
