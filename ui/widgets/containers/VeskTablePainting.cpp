// VeskTable's painting: the header, the rows in view, the keyboard focus, and
// the shaped texts and widths it keeps between paints.

#include "ui/widgets/containers/VeskTable.h"

#include "ui/theme/VeskTheme.h"
#include "ui/widgets/containers/VeskTableColumnSizer.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/core/VeskTextStyle.h"
#include "ui/widgets/core/WindowsHost.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>

namespace {
using Sizer = VeskTableColumnSizer;
constexpr qreal kCellPad = 12;
// The least room a cell cut at the view's edge needs to show anything: about
// two letters and the ellipsis at 13 points.
constexpr qreal kMinTextRoom = 24;

constexpr QChar kEllipsis(0x2026);

// Where the label (and arrow) of a header or the text of a cell goes across.
qreal alignedX(Qt::Alignment a, const QRectF &box, qreal contentWidth) {
    if (a & Qt::AlignRight) return box.right() - contentWidth;
    if (a & Qt::AlignHCenter) return box.left() + (box.width() - contentWidth) / 2;
    return box.left();
}
} // namespace

void VeskTable::paintEvent(QPaintEvent *) {
    QPainter p(viewport());
    // Nothing is painted under an opaque viewport: it starts from its backdrop.
    if (paintsItsBackdrop()) p.fillRect(viewport()->rect(), backdrop_());
    if (!model_) return;
    const int headerH = headerHeight();
    p.save();
    p.setClipRect(QRect(0, headerH, viewport()->width(), viewport()->height() - headerH));
    if (rowCount_ == 0 && options_.emptyMessage) {
        VeskTextStyle style;
        style.size = 15;
        const QFont f = style.font(theme(), VeskTheme::holderFor(this).kitTextScale());
        p.setFont(f);
        p.setPen(theme().colors().textTertiary);
        p.drawText(QRect(0, headerH, viewport()->width(), viewport()->height() - headerH), Qt::AlignCenter,
                   *options_.emptyMessage);
    } else {
        const int scrollY = verticalScrollBar()->value();
        const int rowH = rowHeight();
        const int first = qMax(0, scrollY / rowH);
        const int last = qMin(rowCount_ - 1, (scrollY + viewport()->height() - headerH) / rowH);
        for (int row = first; row <= last; ++row) paintRow(p, row);
        if (!inHeader_ && currentRow_ >= first && currentRow_ <= last && showsKeyboardFocus())
            paintKeyboardFocus(p, currentColumn_ >= 0 ? cellRect(currentRow_, currentColumn_) : rowRect(currentRow_));
    }
    p.restore();
    paintHeader(p);
    if (inHeader_ && headerSorts(currentHeader_) && showsKeyboardFocus())
        paintKeyboardFocus(p, headerCellRect(currentHeader_));
}

void VeskTable::paintKeyboardFocus(QPainter &p, const QRectF &box) {
    const qreal w = VeskFocusRing::kWidth;
    const qreal r = theme().chrome().borderRadius;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme().colors().primary, w));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2), r, r);
    p.restore();
}

void VeskTable::paintHeader(QPainter &p) {
    const auto &c = theme().colors();
    const bool d = dorvaneStyle(theme());
    const int headerH = headerHeight();
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    const QFont f = Sizer::cellFont(theme(), d ? 12 : 13, true, false, scale);
    const QFontMetricsF fm(f);
    p.setFont(f);
    for (int i = 0; i < headers_.size() && i < widths_.size(); ++i) {
        const VeskTableHeaderCell &h = headers_[i];
        if (h.plain || isUnder(i)) continue;
        const QRectF cell = headerCellRect(i);
        if (cell.right() < 0 || cell.left() > viewport()->width()) continue;
        // Cut at the view's right edge as the cells are.
        QRectF inner = cell.adjusted(kCellPad, 0, -kCellPad, 0);
        const qreal viewRight = viewport()->width() - kCellPad / 2;
        if (inner.right() > viewRight) {
            if (inner.left() > viewRight - kMinTextRoom * scale) continue;
            inner.setRight(viewRight);
        }
        const bool sorted = h.sortable && sortColumn_ && *sortColumn_ == i;
        // The arrow is an icon beside the label: it grows with the text.
        const qreal side = 10 * scale;
        const qreal arrow = sorted ? Sizer::kSortArrow * scale : 0;
        const qreal room = qMax<qreal>(0, inner.width() - arrow);
        QStaticText label = shapedHeader(f, h.name);
        if (label.size().width() > room) label = shapedHeader(f, fm.elidedText(h.name, Qt::ElideRight, room));
        const qreal w = label.size().width() + arrow;
        const qreal x = alignedX(h.alignment, inner, w);
        p.save();
        p.setClipRect(cell);
        p.setPen(c.textSecondary);
        p.drawStaticText(QPointF(x, cell.center().y() - fm.height() / 2), label);
        if (sorted)
            VeskSvg::paint(p, QRectF(x + w - side, cell.center().y() - side / 2, side, side),
                           sortAscending_ ? VeskSvgAsset::arrowUp : VeskSvgAsset::arrowDown, c.textHint);
        p.restore();
    }
    if (!d)
        for (int i = 0; i + 1 < widths_.size(); ++i) {
            const QRectF h = resizeHandleRect(i);
            if (h.isEmpty()) continue;
            p.fillRect(QRectF(h.left(), h.top(), 1, h.height()), c.divider);
        }
    p.fillRect(QRectF(0, headerH - 1, qMax<qreal>(viewport()->width(), xOffset() + contentWidth()), 1), c.divider);
}

std::optional<QString> VeskTable::cellToolTip(int row, int column) const {
    if (!model_ || row < 0 || row >= rowCount_ || column < 0 || column >= widths_.size()) return std::nullopt;
    const QList<VeskTableCell> cells = model_->cells(row, selectedRowId_ && *selectedRowId_ == model_->rowId(row));
    if (column >= cells.size()) return std::nullopt;
    const VeskTableCell &cell = cells[column];
    // The room the cell's text is drawn in, as paintRow gives it.
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    const QRectF box = cellRect(row, column);
    QRectF content = box.adjusted(kCellPad, 0, -kCellPad, 0);
    if (isUnder(column)) content.setLeft(content.left() + underLabelWidth(column));
    content.setRight(qMin(content.right(), viewport()->width() - kCellPad / 2));
    const qreal avail = qMax<qreal>(0, content.width());
    const CellFonts &fonts = cellFonts(theme(), cell.monospace, scale);
    const auto cut = [&](const QString &text, bool small) {
        return measuredWidth(fonts, small, text) - Sizer::kCellPadding > avail + 0.5;
    };
    // An id the model shortened, in the middle or to its own form, always
    // has its whole id here.
    const bool shortId = cell.copyValue && (cell.value.contains(kEllipsis) || cell.isModelsForm());
    const bool secondCut = cell.secondaryValue && cut(*cell.secondaryValue, true);
    if (!shortId && !cut(cell.value, false) && !secondCut) return std::nullopt;
    // A value the model shortened its own way ("dc5f329f6a..") is the start
    // of what it copies: that is its whole text.
    QString shown = cell.value.trimmed();
    while (shown.endsWith(QLatin1Char('.')) || shown.endsWith(kEllipsis)) shown.chop(1);
    const bool shortened =
        cell.isModelsForm() || (cell.copyValue && cell.copyValue->size() > cell.value.trimmed().size() &&
                                !shown.isEmpty() && cell.copyValue->startsWith(shown));
    QString whole = shortId || shortened ? *cell.copyValue : cell.value.trimmed();
    if (cell.secondaryValue) whole += QLatin1Char('\n') + *cell.secondaryValue;
    return whole;
}

std::optional<QString> VeskTable::headerToolTip(int column) const {
    if (column < 0 || column >= headers_.size() || column >= widths_.size() || headers_[column].plain ||
        isUnder(column))
        return std::nullopt;
    // The room the name is drawn in, as paintHeader gives it.
    const VeskTableHeaderCell &h = headers_[column];
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    const QFont font = Sizer::cellFont(theme(), dorvaneStyle(theme()) ? 12 : 13, true, false, scale);
    QRectF inner = headerCellRect(column).adjusted(kCellPad, 0, -kCellPad, 0);
    inner.setRight(qMin(inner.right(), viewport()->width() - kCellPad / 2));
    const bool sorted = h.sortable && sortColumn_ && *sortColumn_ == column;
    const qreal room = qMax<qreal>(0, inner.width() - (sorted ? Sizer::kSortArrow * scale : 0));
    // Measured as painted: the shaped label, which paintHeader cuts where it is wider.
    if (shapedHeader(font, h.name).size().width() <= room) return std::nullopt;
    return h.name;
}

const VeskTable::CellFonts &VeskTable::cellFonts(const VeskThemeData &t, bool monospace, qreal scale) const {
    CellFonts &f = cellFonts_[monospace ? 1 : 0];
    const QString family = t.fontFamily(monospace);
    if (!f.mainMetrics || f.family != family || f.scale != scale) {
        f.family = family;
        f.scale = scale;
        f.main = Sizer::cellFont(t, 13, false, monospace, scale);
        f.small = Sizer::cellFont(t, 12, false, monospace, scale);
        f.mainMetrics.emplace(f.main);
        f.smallMetrics.emplace(f.small);
        f.mainShaped.clear();
        f.smallShaped.clear();
        f.mainWidths.clear();
        f.smallWidths.clear();
        f.headerWidths.clear();
    }
    return f;
}

QStaticText VeskTable::shaped(const CellFonts &fonts, bool small, const QString &text) const {
    QHash<QString, QStaticText> &cache = small ? fonts.smallShaped : fonts.mainShaped;
    if (const auto it = cache.constFind(text); it != cache.constEnd()) return *it;
    // A few pages of cells; starting over costs one shaping each.
    if (cache.size() >= 4000) cache.clear();
    QStaticText shapedText(text);
    shapedText.setTextFormat(Qt::PlainText);
    shapedText.prepare(QTransform(), small ? fonts.small : fonts.main);
    cache.insert(text, shapedText);
    return shapedText;
}

qreal VeskTable::underLabelWidth(int column) const {
    if (!isUnder(column) || headers_.value(column).name.isEmpty()) return 0;
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    const CellFonts &fonts = cellFonts(theme(), false, scale);
    // The name's width without the cell's padding, and a gap after it.
    return measuredWidth(fonts, false, headers_[column].name) - Sizer::kCellPadding + kCellPad * scale;
}

QStaticText VeskTable::shapedHeader(const QFont &font, const QString &text) const {
    return headerShaped_.get(text, font);
}

qreal VeskTable::measuredWidth(const CellFonts &fonts, bool small, const QString &text) const {
    QHash<QString, qreal> &cache = small ? fonts.smallWidths : fonts.mainWidths;
    if (const auto it = cache.constFind(text); it != cache.constEnd()) return *it;
    if (cache.size() >= 4000) cache.clear();
    const qreal w = Sizer::textWidth(text, small ? fonts.small : fonts.main, Sizer::kCellPadding);
    cache.insert(text, w);
    return w;
}

void VeskTable::paintRow(QPainter &p, int row) {
    const auto &t = theme();
    const auto &c = t.colors();
    const bool d = dorvaneStyle(t);
    const QString id = model_->rowId(row);
    const bool selected = selectedRowId_ && *selectedRowId_ == id;
    const QList<VeskTableCell> cells = model_->cells(row, selected);
    const QRectF r = rowRect(row);
    const bool divider = row != rowCount_ - 1 || options_.drawLastRowDivider;
    const QColor fill = rowFill(row);
    const bool square = d || windowsHost() || options_.drawGrid;
    p.setRenderHint(QPainter::Antialiasing, !square);
    if (fill.alpha() > 0) {
        if (square) p.fillRect(r, fill);
        else {
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(r, 4, 4);
        }
    }
    if (square && divider) p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), c.divider);

    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    for (int j = 0; j < cells.size() && j < widths_.size(); ++j) {
        const VeskTableCell &cell = cells[j];
        const QRectF box = cellRect(row, j);
        if (box.right() < 0 || box.left() > viewport()->width()) continue;
        if (options_.drawGrid && !d) p.fillRect(QRectF(box.right() - 1, box.top(), 1, box.height()), c.divider);
        // A cell that runs on past the view's right edge (the table scrolls
        // sideways) ends in "…" at that edge instead of under the scroll bar
        // beside it; one too little in view to show a letter shows none.
        QRectF content = box.adjusted(kCellPad, 0, -kCellPad, 0);
        const qreal viewRight = viewport()->width() - kCellPad / 2;
        p.save();
        // Within the body's clip: a row scrolled partly under the header
        // (by part of a row, or rows grown with the text) stays under it.
        p.setClipRect(box, Qt::IntersectClip);
        if (isUnder(j) && underLabelWidth(j) > 0) {
            // The header shows no name for this column: the line starts with it.
            const CellFonts &fonts = cellFonts(t, false, scale);
            p.setFont(fonts.main);
            p.setPen(c.textSecondary);
            p.drawStaticText(QPointF(content.left(), content.center().y() - fonts.mainMetrics->height() / 2),
                             shaped(fonts, false, headers_[j].name));
            content.setLeft(content.left() + underLabelWidth(j));
        }
        if (content.right() > viewRight) {
            if (content.left() > viewRight - kMinTextRoom * scale) {
                p.restore();
                continue;
            }
            content.setRight(viewRight);
        }
        if (cell.paint) {
            cell.paint(p, content, t);
        } else {
            const CellFonts &fonts = cellFonts(t, cell.monospace, scale);
            const QFont &main = fonts.main;
            const QFontMetricsF &fm = *fonts.mainMetrics;
            // Shaped once and kept: a text that fits (most do) is drawn as it is.
            const qreal avail = qMax<qreal>(0, content.width());
            QStaticText value = shaped(fonts, false, cell.value);
            // An id the model already shortened in the middle is cut again
            // from its whole, in the middle too: one cut, its both ends kept.
            const bool shortId = cell.copyValue && cell.value.contains(kEllipsis);
            if (value.size().width() > avail)
                value = shaped(fonts, false,
                               shortId ? fm.elidedText(*cell.copyValue, Qt::ElideMiddle, avail)
                                       : fm.elidedText(cell.value, Qt::ElideRight, avail));
            const qreal width = value.size().width();
            p.setPen(cell.textColor.value_or(c.text));
            p.setFont(main);
            if (!cell.secondaryValue) {
                // Cut at the view's edge, the text starts where it can be read.
                const qreal x = content.right() < box.right() - kCellPad ? content.left()
                                                                         : alignedX(cell.alignment, content, width);
                p.drawStaticText(QPointF(x, content.center().y() - fm.height() / 2), value);
            } else {
                const QFont &small = fonts.small;
                const QFontMetricsF &sm = *fonts.smallMetrics;
                QStaticText second = shaped(fonts, true, *cell.secondaryValue);
                if (second.size().width() > avail)
                    second = shaped(fonts, true, sm.elidedText(*cell.secondaryValue, Qt::ElideRight, avail));
                const qreal top = content.center().y() - (fm.height() + 1 + sm.height()) / 2;
                const bool end = (cell.alignment & Qt::AlignRight) && content.right() >= box.right() - kCellPad;
                const qreal x1 = end ? content.right() - width : content.left();
                const qreal x2 = end ? content.right() - second.size().width() : content.left();
                p.drawStaticText(QPointF(x1, top), value);
                p.setFont(small);
                p.setPen(c.textSecondary);
                p.drawStaticText(QPointF(x2, top + fm.height() + 1), second);
            }
        }
        p.restore();
    }
    if (showsActionsColumn() && model_->rowHasMenu(id).value_or(true)) {
        const QRectF b = actionButtonRect(row, int(cells.size()));
        if (hoveredButton_ && row == hoveredRow_) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(veskWithOpacity(c.text, 0.04));
            p.drawRoundedRect(b, t.chrome().borderRadius, t.chrome().borderRadius);
        }
        // The icon grows with the text, within its button.
        const qreal icon = qMin(14 * VeskTheme::holderFor(this).kitTextScale(), kButton);
        VeskSvg::paint(p, QRectF(b.center().x() - icon / 2, b.center().y() - icon / 2, icon, icon),
                       VeskSvgAsset::ellipsis, c.textSecondary);
    }
}
