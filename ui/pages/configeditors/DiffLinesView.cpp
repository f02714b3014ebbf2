/*
 * Paints diff lines in a scroll area where every row has the same height, so scroll offsets turn
 * into line indexes by division. setLines stores the lines and the longest character count,
 * updateBars turns these and the current font into scroll ranges, and paintEvent reads the bars
 * back to place the rows. Theme changes and resizes run updateBars again, because the font and the
 * viewport size both enter the ranges.
 */
#include "ui/pages/configeditors/DiffLinesView.h"

#include "ui/theme/VeskFonts.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskThemeWatcher.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {
constexpr int kInset = 16;
constexpr int kTextIndent = 4;
constexpr qreal kLineHeightFactor = 1.4;
constexpr int kFontPixels = 12;
// The fixed colours of added and removed lines, in every look.
const QColor kAddedText(0x38, 0x8E, 0x3C);
const QColor kAddedFill(0x4C, 0xAF, 0x50);
const QColor kRemovedText(0xD3, 0x2F, 0x2F);
const QColor kRemovedFill(0xF4, 0x43, 0x36);
} // namespace

DiffLinesView::DiffLinesView(QWidget *parent)
    : QAbstractScrollArea(parent), watcher_(new VeskThemeWatcher(this, [this] {
          updateBars();
          viewport()->update();
      })) {
    setObjectName(QStringLiteral("diffLines"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    VeskScrollArea::useKitScrollBars(this);
    viewport()->setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("Diff"));
}

void DiffLinesView::setLines(QList<DiffLine> lines) {
    // An unchanged diff costs neither a new measurement nor a repaint.
    if (lines == lines_) return;
    lines_ = std::move(lines);
    // Measuring every line of a long diff costs more than it buys: the
    // horizontal bar follows the longest text, in characters.
    longest_ = 0;
    for (const DiffLine &l : lines_) longest_ = std::max(longest_, l.text.size());
    updateBars();
    viewport()->update();
}

QString DiffLinesView::plainText() const {
    QStringList out;
    out.reserve(lines_.size());
    for (const DiffLine &l : lines_) out.append(l.text);
    return out.join(QLatin1Char('\n'));
}

QFont DiffLinesView::lineFont() const {
    const VeskThemeData &t = watcher_->data();
    QFont f = VeskFonts::font(t.fontFamily(true), false);
    // Rounded to whole pixels and kept at 1 or more, since Qt rejects a pixel size of zero. At a
    // text scale of 1.25 the result is 15.
    f.setPixelSize(qMax(1, int(std::lround(kFontPixels * VeskTheme::holderFor(this).kitTextScale()))));
    return f;
}

// Rounded up to whole pixels so that rows neither overlap nor leave gaps: a font height of 14
// gives 19.6, hence 20.
int DiffLinesView::lineHeight() const { return int(std::ceil(QFontMetricsF(lineFont()).height() * kLineHeightFactor)); }

QColor DiffLinesView::lineColor(DiffLineType type) const {
    switch (type) {
    case DiffLineType::added: return kAddedText;
    case DiffLineType::removed: return kRemovedText;
    case DiffLineType::unchanged: break;
    }
    return watcher_->data().colors().textSecondary;
}

QColor DiffLinesView::fillColor(DiffLineType type) const {
    QColor c = type == DiffLineType::added ? kAddedFill : type == DiffLineType::removed ? kRemovedFill : QColor();
    // Unchanged lines keep an invalid colour, which paintEvent takes as "no fill".
    if (c.isValid()) c.setAlphaF(0.2f);
    return c;
}

// Measured in the font of the moment (the text size and the look's font may
// have changed since the lines came), at the advance's fraction: whole pixels
// per character fell short by a character in seven.
int DiffLinesView::widest() const {
    const qreal perChar = QFontMetricsF(lineFont()).horizontalAdvance(QLatin1Char('M'));
    // At 7.25 pixels per character, 100 characters take 725, and with both insets, the indent and
    // one spare pixel the width is 762. This relies on a monospaced font, where the longest line
    // is also the widest.
    return int(std::ceil(perChar * qreal(longest_))) + 2 * kInset + kTextIndent + 1;
}

void DiffLinesView::updateBars() {
    const int h = lineHeight();
    const int content = int(lines_.size()) * h + 2 * kInset;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(h);
    // With 100 lines of 20 pixels the content is 2032 high, so a viewport of 400 scrolls up to
    // 1632. Setting the range also pulls back a position that lies beyond the end of a shorter
    // diff.
    verticalScrollBar()->setRange(0, qMax(0, content - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(h);
    horizontalScrollBar()->setRange(0, qMax(0, widest() - viewport()->width()));
}

void DiffLinesView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    updateBars();
}

void DiffLinesView::paintEvent(QPaintEvent *) {
    QPainter p(viewport());
    const QFont font = lineFont();
    p.setFont(font);
    const int h = lineHeight();
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    const int first = qMax(0, (top - kInset) / h);
    const int last = qMin(int(lines_.size()) - 1, (top - kInset + viewport()->height()) / h);
    // Rows are as wide as the longest line, or the viewport if that is wider, so the fills do not
    // break off when scrolled sideways.
    const int width = qMax(viewport()->width(), widest());
    for (int i = first; i <= last; ++i) {
        const DiffLine &line = lines_[i];
        const QRect row(kInset - left, kInset + i * h - top, width - 2 * kInset, h);
        if (const QColor fill = fillColor(line.type); fill.isValid()) p.fillRect(row, fill);
        p.setPen(lineColor(line.type));
        p.drawText(row.adjusted(kTextIndent, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   line.text);
    }
}

void DiffLinesView::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Copy)) {
        // There is no partial selection: copying takes the whole diff as shown.
        VeskClipboard::instance().setText(plainText());
        event->accept();
        return;
    }
    // Other keys go to the base class, which keeps scrolling by keyboard working.
    QAbstractScrollArea::keyPressEvent(event);
}
