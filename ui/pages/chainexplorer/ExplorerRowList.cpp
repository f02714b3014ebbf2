/*
 * Draws a list of text rows on one widget and turns mouse, keyboard and tooltip events into row
 * indexes. The constructor asks the row source for each row's height once and sums them into
 * tops_, which rowAt, rowRect and sizeHint read, so the row count and heights are fixed for the
 * widget's life. Row contents are fetched through row() when a row is painted, read out or asked
 * for a tooltip. cellBoxes gives painting and tooltips the same geometry, and tap is where clicks
 * and key activation meet.
 */
#include "ui/pages/chainexplorer/ExplorerRowList.h"

#include "ui/widgets/core/VeskElision.h"

#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskText.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QtMath>
#include <algorithm>

namespace {
constexpr int kGap = 16;
constexpr int kRowPad = 8;
} // namespace

ExplorerRowList::ExplorerRowList(QStringList headers, ExplorerRowSource rows, QString emptyText,
                                 std::optional<int> firstColumnWidth, QWidget *parent)
    : VeskWidget(parent), headers_(std::move(headers)), rows_(std::move(rows)), emptyText_(std::move(emptyText)),
      firstWidth_(firstColumnWidth) {
    // Rows of ids and amounts are cut with an ellipsis where a panel is narrow.
    VeskElision::markOnPurpose(this);
    // One entry more than there are rows: the closing entry is the end of the last row, so rowRect
    // can read index + 1 for it. Rows of one, two and one lines give {0, 28, 70, 98}.
    tops_.reserve(std::size_t(rows_.count) + 1);
    int y = 0;
    for (int i = 0; i < rows_.count; ++i) {
        tops_.push_back(y);
        y += rows_.twoLines && rows_.twoLines(i) ? kTwoLineHeight : kLineHeight;
    }
    tops_.push_back(y);
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unseen.
    setMouseTracking(true);
    if (rows_.count > 0) setKeyActivation(VeskKeys::spaceAndEnter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Never below 1, so text under 100 % keeps the full line heights. At 150 % a 28 px line takes 42
// px.
qreal ExplorerRowList::lineScale() const { return std::max<qreal>(1, textScale()); }

int ExplorerRowList::headerHeight() const { return headers_.isEmpty() ? 0 : qRound(22 * lineScale()); }

int ExplorerRowList::emptyHeight() const {
    // The empty text's line grows with the text, so that its glyphs stay whole at 200 %.
    const QFont font = VeskText::style(VeskText::Kind::secondary13).font(theme(), textScale());
    return std::max(kLineHeight, QFontMetrics(font).height() + 4);
}

QSize ExplorerRowList::sizeHint() const {
    const int body = rows_.count == 0 ? (emptyText_.isEmpty() ? 0 : emptyHeight()) : qRound(tops_.back() * lineScale());
    return QSize(300, headerHeight() + body);
}

QString ExplorerRowList::accessibleText() const {
    if (rows_.count == 0) return emptyText_;
    if (current_ >= 0) return row(current_).cells.join(QStringLiteral(", "));
    return headers_.join(QStringLiteral(", "));
}

int ExplorerRowList::rowAt(int y) const {
    // The rows' tops are kept at 100 %; a larger text makes every line taller.
    const int body = qFloor((y - bodyTop()) / lineScale());
    if (rows_.count == 0 || body < 0 || body >= tops_.back()) return -1;
    // The first top beyond body belongs to the next row, so one less is the row hit. With tops {0,
    // 28, 70}, body 28 finds the 70 at index 2 and gives row 1. The check above keeps the search
    // from running off the end.
    const auto it = std::upper_bound(tops_.begin(), tops_.end(), body);
    return int(it - tops_.begin()) - 1;
}

// Rounds both edges rather than the height, so a row ends where the next begins, with no gap or
// overlap. At 110 % the tops 0, 28, 56, 84 become 0, 31, 62, 92: heights of 31, 31 and 30. The
// caller must pass a valid index.
QRect ExplorerRowList::rowRect(int index) const {
    const int top = qRound(tops_[std::size_t(index)] * lineScale());
    const int bottom = qRound(tops_[std::size_t(index) + 1] * lineScale());
    return QRect(0, bodyTop() + top, width(), bottom - top);
}

// Asks the source for the row's action and tests whether it is empty. This happens on each mouse
// move over a row, so the source's action function must be cheap and must not act by itself.
bool ExplorerRowList::tappable(int index) const {
    return rows_.action && index >= 0 && index < rowCount() && bool(rows_.action(index));
}

// A row without an action still becomes current when this is called directly; mouse and keys check
// tappable first. The action runs last, and no member is touched after it.
void ExplorerRowList::tap(int index) {
    if (index < 0 || index >= rowCount()) return;
    current_ = index;
    update();
    if (rows_.action)
        if (const auto action = rows_.action(index)) VeskActionErrors::call(this, action);
}

VeskTextStyle ExplorerRowList::cellStyle(const ExplorerRow &r, int index, bool header) const {
    const VeskTextStyle cell = VeskText::style(header ? VeskText::Kind::secondary12 : VeskText::Kind::primary13);
    if (header || index > 0) return cell;
    VeskTextOptions firstOptions;
    firstOptions.bold = r.boldFirst;
    return VeskText::style(r.secondaryFirst ? VeskText::Kind::secondary13 : VeskText::Kind::primary13, firstOptions);
}

QList<QRect> ExplorerRowList::cellBoxes(const QRect &box, const ExplorerRow &r, bool header) const {
    const qreal scale = textScale();
    const int n = int(r.cells.size());
    // At 100 % the text starts 5 px down and takes 18, then 16 for a second line: 39 of the 42 px
    // of a two-line row.
    const int lineTop = box.top() + (header ? 0 : qRound(5 * lineScale()));
    const int firstLineHeight = qRound(18 * lineScale());
    // Cell boxes: a table with a fixed first column, or a free first cell.
    QList<QRect> boxes;
    if (firstWidth_) {
        int x = box.left();
        // The share of each cell after the first, gap included for the middle ones. With 500 px, a
        // first column of 136 and three cells, rest is (500 - 136 - 16) / 2 = 174: the middle box
        // is 158 wide from 152, the last 174 wide from 326.
        const int rest = n > 1 ? (box.width() - *firstWidth_ - kGap) / (n - 1) : 0;
        for (int i = 0; i < n; ++i) {
            const bool last = i == n - 1;
            // The last cell takes what is left, with the remainder of the division, and a lone
            // cell gets the full width instead of the fixed one. QRect::right() is left + width -
            // 1, hence the + 1.
            const int w = last ? box.right() - x + 1 : (i == 0 ? *firstWidth_ : rest - kGap);
            boxes << QRect(x, lineTop, std::max(0, w), firstLineHeight);
            x += w + (last ? 0 : kGap);
        }
    } else {
        QFontMetrics fm(cellStyle(r, 1, header).font(theme(), scale));
        int right = box.right() + 1;
        QList<QRect> tail;
        // Placed from the right edge inwards, each as wide as its text, so the first cell gets the
        // rest. In 300 px, texts of 60 and 40 px take boxes 62 and 42 wide at 188 and 258, leaving
        // 180 for the first.
        for (int i = n - 1; i >= 1; --i) {
            const int w = fm.horizontalAdvance(r.cells[i]) + 2;
            tail.prepend(QRect(right - w, lineTop, w, firstLineHeight));
            right -= w + kRowPad;
        }
        boxes << QRect(box.left(), lineTop, std::max(0, right - box.left()), firstLineHeight);
        boxes += tail;
    }
    return boxes;
}

QRect ExplorerRowList::secondLineBox(const QRect &box, const QList<QRect> &boxes) const {
    if (boxes.isEmpty()) return {};
    return QRect(boxes[0].left(), boxes[0].bottom() + 1, firstWidth_ ? box.width() : boxes[0].width(),
                 qRound(16 * lineScale()));
}

void ExplorerRowList::paintCells(QPainter &p, const QRect &box, const ExplorerRow &r, bool header) {
    const VeskThemeData &t = theme();
    const qreal scale = textScale();
    const VeskTextStyle secondStyle = VeskText::style(VeskText::Kind::secondary12);
    const int n = int(r.cells.size());
    const QList<QRect> boxes = cellBoxes(box, r, header);
    for (int i = 0; i < n; ++i) {
        const VeskTextStyle s = cellStyle(r, i, header);
        // Set before the text is cut, since p.fontMetrics() measures with the painter's present
        // font.
        p.setFont(s.font(t, scale));
        p.setPen(s.resolveColor(t, t.colors().text));
        const bool last = i == n - 1 && n > 1;
        const Qt::Alignment align = (last ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // An id already shortened to its two ends keeps both ends when it
        // must shrink further; a second cut at its end would hide the end.
        const Qt::TextElideMode mode = r.cells[i].contains(QChar(0x2026)) ? Qt::ElideMiddle : Qt::ElideRight;
        p.drawText(boxes[i], align, p.fontMetrics().elidedText(r.cells[i], mode, boxes[i].width()));
    }
    if (!r.secondLine.isEmpty() && !boxes.isEmpty()) {
        p.setFont(secondStyle.font(t, scale));
        p.setPen(secondStyle.resolveColor(t, t.colors().textSecondary));
        const QRect second = secondLineBox(box, boxes);
        p.drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(r.secondLine, Qt::ElideRight, second.width()));
    }
}

void ExplorerRowList::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeskThemeData &t = theme();
    const QRect inner = rect().adjusted(kRowPad, 0, -kRowPad, 0);
    if (!headers_.isEmpty()) {
        ExplorerRow header;
        header.cells = headers_;
        paintCells(p, QRect(inner.left(), 2, inner.width(), headerHeight()), header, true);
    }
    if (rows_.count == 0) {
        const VeskTextStyle s = VeskText::style(VeskText::Kind::secondary13);
        p.setFont(s.font(t, textScale()));
        p.setPen(s.resolveColor(t, t.colors().textSecondary));
        p.drawText(QRect(inner.left(), bodyTop(), inner.width(), emptyHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                   emptyText_);
        return;
    }
    // Only the rows the exposed area touches.
    const int first = std::max(0, rowAt(std::max(event->rect().top(), bodyTop())));
    for (int i = first; i < rowCount(); ++i) {
        const QRect box = rowRect(i);
        if (box.top() > event->rect().bottom()) break;
        const ExplorerRow r = row(i);
        if (i == hovered_ && tappable(i)) {
            QColor fill = t.colors().text;
            fill.setAlphaF(0.06);
            p.fillRect(box, fill);
        }
        if (i == current_ && hasFocus()) {
            p.setPen(QPen(t.colors().primary, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 4, 4);
        }
        paintCells(p, box.adjusted(kRowPad, 0, -kRowPad, 0), r, false);
    }
}

void ExplorerRowList::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return VeskWidget::mousePressEvent(event);
    const int i = rowAt(int(event->position().y()));
    if (tappable(i)) tap(i);
}

void ExplorerRowList::mouseMoveEvent(QMouseEvent *event) {
    const int i = rowAt(int(event->position().y()));
    const int hovered = tappable(i) ? i : -1;
    setCursor(hovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (hovered == hovered_) return;
    const int old = hovered_;
    hovered_ = hovered;
    if (old >= 0) update(rowRect(old));
    if (hovered_ >= 0) update(rowRect(hovered_));
}

void ExplorerRowList::leaveEvent(QEvent *) {
    if (hovered_ < 0) return;
    // Asked for before the reset, as rowRect needs the old index.
    update(rowRect(hovered_));
    hovered_ = -1;
}

void ExplorerRowList::keyPressEvent(QKeyEvent *event) {
    const int step = event->key() == Qt::Key_Down ? 1 : event->key() == Qt::Key_Up ? -1 : 0;
    if (step == 0 || rows_.count == 0) return VeskWidget::keyPressEvent(event);
    // From no current row (-1) both Down and Up land on row 0, and at either end the row stays
    // put. An empty list has returned above, since clamp needs an upper bound that is not below
    // the lower one.
    current_ = std::clamp(current_ + step, 0, rowCount() - 1);
    update();
    QAccessibleEvent focus(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&focus);
}

void ExplorerRowList::keyActivated() {
    if (tappable(current_)) tap(current_);
}

bool ExplorerRowList::event(QEvent *event) {
    if (event->type() != QEvent::ToolTip) return VeskWidget::event(event);
    // A cell cut where the panel is narrow shows its whole text where the pointer rests.
    const QPoint at = static_cast<QHelpEvent *>(event)->pos();
    const QRect inner = rect().adjusted(kRowPad, 0, -kRowPad, 0);
    const bool header = !headers_.isEmpty() && at.y() < bodyTop();
    const int index = header ? -1 : rowAt(at.y());
    if (!header && index < 0) {
        QToolTip::hideText();
        return true;
    }
    ExplorerRow r;
    if (header) r.cells = headers_;
    else r = row(index);
    const QRect box = header ? QRect(inner.left(), 2, inner.width(), headerHeight())
                             : rowRect(index).adjusted(kRowPad, 0, -kRowPad, 0);
    // Worked out as in painting, so the pointer is matched to the cells as they are drawn.
    const QList<QRect> boxes = cellBoxes(box, r, header);
    QString whole;
    QRect where;
    for (int i = 0; i < boxes.size(); ++i) {
        // The top is not tested, so the padding above the text counts as part of the cell.
        if (at.x() < boxes[i].left() || at.x() > boxes[i].right() || at.y() > boxes[i].bottom()) continue;
        const QFontMetrics fm(cellStyle(r, i, header).font(theme(), textScale()));
        if (fm.horizontalAdvance(r.cells[i]) > boxes[i].width()) whole = r.cells[i], where = boxes[i];
    }
    const QRect second = header || r.secondLine.isEmpty() ? QRect() : secondLineBox(box, boxes);
    if (second.contains(at)) {
        const QFontMetrics fm(VeskText::style(VeskText::Kind::secondary12).font(theme(), textScale()));
        if (fm.horizontalAdvance(r.secondLine) > second.width()) whole = r.secondLine, where = second;
    }
    if (whole.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), whole, this, where);
    return true;
}

void ExplorerRowList::themeChanged() {
    // sizeHint depends on textScale(), so the layout must ask for it again; update() alone would
    // repaint at the old height.
    updateGeometry();
    update();
}
