/*
 * Shows a value in a read-only plain text editor set up to sit in a layout like a label, with its
 * height following its width. heightForWidth() lays the text out by itself, so it relies on the
 * font that applyLook() sets and on the document's text option; sizeHint() builds on it. The focus
 * handlers select the value when the keyboard reaches it and drop the selection when Tab leaves.
 */
#include "ui/widgets/core/VeskSelectableHash.h"

#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskThemeWatcher.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <cmath>

VeskSelectableHash::VeskSelectableHash(const QString &text, QWidget *parent)
    : QPlainTextEdit(parent), watcher_(new VeskThemeWatcher(this, [this] { applyLook(); })) {
    setFrameShape(QFrame::NoFrame);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A document margin would take up room that heightForWidth() does not count.
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setPlainText(text);
    applyLook();
}

void VeskSelectableHash::setText(const QString &text) {
    // Setting the same text again would lose the user's selection and caret.
    if (text == toPlainText()) return;
    setPlainText(text);
    updateGeometry();
}

QSize VeskSelectableHash::sizeHint() const {
    const QFontMetricsF fm(font());
    // Rounded up with a pixel to spare, so that a fraction cannot push the last character onto a
    // second line: an advance of 101.2 asks for 103.
    const int w = int(std::ceil(fm.horizontalAdvance(toPlainText()))) + 1;
    return QSize(w, heightForWidth(w));
}

QSize VeskSelectableHash::minimumSizeHint() const {
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(QLatin1Char('0')) * 4, fm.lineSpacing());
}

int VeskSelectableHash::heightForWidth(int width) const {
    // Laid out as the editor lays out its one block: same font, same breaks.
    QTextLayout layout(toPlainText(), font());
    layout.setTextOption(document()->defaultTextOption());
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(qMax(1, width));
        height += line.height();
    }
    layout.endLayout();
    const QFontMetrics fm(font());
    // At least one line high, and rounded up so that the last line is not cut: three lines of 16.4
    // px make 49.2, which gives 50.
    return qMax(fm.lineSpacing(), int(std::ceil(height)));
}

void VeskSelectableHash::resizeEvent(QResizeEvent *event) {
    QPlainTextEdit::resizeEvent(event);
    // Whatever the layout gave, the value shows from its first line.
    verticalScrollBar()->setValue(0);
}

namespace {
bool byTab(const QFocusEvent *event) {
    return event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
}
} // namespace

void VeskSelectableHash::focusInEvent(QFocusEvent *event) {
    QPlainTextEdit::focusInEvent(event);
    // A mouse click keeps the caret or selection it makes itself; only Tab, Backtab and a shortcut
    // select the whole value.
    if (!byTab(event) && event->reason() != Qt::ShortcutFocusReason) return;
    selectAll();
    // Selected whole, it shows whole: a scroll view brings only the caret's
    // line (the last) of a focused editor into sight.
    for (QWidget *p = parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(p);
        // The walk goes on past the first match, so nested scroll views each bring it into sight.
        // mapTo() needs an ancestor, hence the check that the area's content holds this widget.
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this)) continue;
        const QRect at(mapTo(area->widget(), QPoint(0, 0)), size());
        // ensureVisible() takes a point and the margins round it, so half the size plus 8 covers
        // the whole widget: 300 by 40 px gives margins of 158 and 28.
        area->ensureVisible(at.center().x(), at.center().y(), at.width() / 2 + 8, at.height() / 2 + 8);
    }
}

void VeskSelectableHash::focusOutEvent(QFocusEvent *event) {
    QPlainTextEdit::focusOutEvent(event);
    // A selection made for the keys would stay lit behind the focus.
    if (byTab(event)) {
        QTextCursor c = textCursor();
        c.clearSelection();
        setTextCursor(c);
    }
}

void VeskSelectableHash::applyLook() {
    const VeskThemeData &t = watcher_->data();
    QFont f(t.fontFamily(true));
    // setPixelSize() needs a size above zero, hence the floor of 1; at a text scale of 1.25, 16.25
    // rounds to 16.
    f.setPixelSize(qMax(1, int(std::lround(13 * VeskTheme::holderFor(this).kitTextScale()))));
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, t.colors().text);
    pal.setColor(QPalette::WindowText, t.colors().text);
    pal.setColor(QPalette::Highlight, veskWithOpacity(t.colors().primary, 0.35));
    pal.setColor(QPalette::HighlightedText, t.colors().text);
    setPalette(pal);
    // The new font changes the size hints and the height for a width, so the layout has to ask
    // again.
    updateGeometry();
}
