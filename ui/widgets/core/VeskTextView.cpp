#include "ui/widgets/core/VeskTextView.h"

#include "ui/widgets/core/VeskElision.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

VeskTextView::VeskTextView(const QString &text, const VeskTextStyle &style, QWidget *parent)
    : VeskWidget(parent), text_(text), style_(style) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

namespace {
// A text that wraps is no narrower than its widest word, so that no line
// breaks inside one; a run longer than this (a hash, an address) is no word
// and may break anywhere.
constexpr int kLongestWordChars = 24;

bool hasLongRun(QStringView para, int limit) {
    int run = 0;
    for (const QChar c : para) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > limit) return true;
    }
    return false;
}

// Printable ASCII without a blank: in a monospaced font each character is
// one cell, and a run this long wraps anywhere.
bool isUnbrokenAscii(QStringView para) {
    for (const QChar c : para) {
        const char16_t u = c.unicode();
        if (u < 0x21 || u > 0x7E) return false;
    }
    return true;
}

// The advance every printable ASCII character has in the font, or 0 when
// the font is not monospaced over them. Kept per font: the check measures
// 94 characters.
qreal asciiCell(const QFont &font) {
    static QHash<QString, qreal> cells;
    const QString key = font.key();
    if (const auto it = cells.constFind(key); it != cells.constEnd()) return *it;
    const QFontMetricsF fm(font);
    qreal cell = fm.horizontalAdvance(QLatin1Char('M'));
    for (char16_t u = 0x21; u <= 0x7E && cell > 0; ++u)
        if (fm.horizontalAdvance(QChar(u)) != cell) cell = 0;
    if (cells.size() > 64) cells.clear();
    cells.insert(key, cell);
    return cell;
}

// The widest stretch of a paragraph that has no place to break a line (its
// longest word, with what clings to it): laid out with no room, each line
// holds one such stretch. Stretches longer than `longest` characters (a hash,
// an address, a ciphertext) are no words a person reads whole: they wrap
// anywhere and don't count.
qreal widestWord(QStringView para, const QFont &font, int longest) {
    const QString text = para.toString();
    QTextLayout layout(text, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(opt);
    layout.beginLayout();
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(0);
        if (QStringView(text).sliced(line.textStart(), line.textLength()).trimmed().size() > longest) continue;
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return widest;
}

// `id` cut once in its middle to fit `avail`: its head, an ellipsis and its
// tail, as balanced as the letters allow. An id shortened to its two ends
// already ("8e308539…64f5a1b2") loses letters beside that cut; one shortened
// to its head and dots ("dc5f329f6a...") has no tail to keep.
QString cutInTheMiddle(const QString &id, const QFontMetricsF &fm, qreal avail) {
    const QChar mark(0x2026);
    const qsizetype at = id.indexOf(mark);
    QString head, tail;
    if (at >= 0) {
        head = id.left(at);
        tail = id.mid(at + 1);
    } else if (id.endsWith(QStringLiteral(".."))) {
        head = id;
        while (head.endsWith(QLatin1Char('.'))) head.chop(1);
    } else {
        head = id.left((id.size() + 1) / 2);
        tail = id.mid(head.size());
    }
    QString out = head + mark + tail;
    while (fm.horizontalAdvance(out) > avail && head.size() + tail.size() > 2) {
        if (head.size() > tail.size()) head.chop(1);
        else tail.remove(0, 1);
        out = head + mark + tail;
    }
    return out;
}

// The text's paragraphs as views into it: a copy of a 100,000-character
// ciphertext per layout cost more than counting it into lines.
QList<QStringView> paragraphsOf(const QString &text) {
    QList<QStringView> out;
    const QStringView all(text);
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = all.indexOf(QLatin1Char('\n'), from);
        if (end < 0) break;
        out.append(all.sliced(from, end - from));
        from = end + 1;
    }
    out.append(all.sliced(from));
    return out;
}
} // namespace

void VeskTextView::setText(const QString &text) {
    if (text == text_) return;
    text_ = text;
    dropLayout();
    updateGeometry();
    update();
    updateCutTip();
    if (accessibleName().isEmpty()) VeskAccessible::notifyNameChanged(this);
    else VeskAccessible::notifyDescriptionChanged(this);
}

void VeskTextView::setTextStyle(const VeskTextStyle &style) {
    // Owners set their style on every refresh; only a change lays out and repaints.
    if (style == style_) return;
    style_ = style;
    dropLayout();
    updateGeometry();
    update();
    updateCutTip();
}

void VeskTextView::setTipWhileCut(bool on) {
    if (tipWhileCut_ == on) return;
    tipWhileCut_ = on;
    if (on) updateCutTip();
    else setToolTip(QString());
}

void VeskTextView::showAsId(const QString &whole) {
    if (id_ && wholeId_ == whole) return;
    id_ = true;
    wholeId_ = whole;
    tipWhileCut_ = true;
    dropLayout();
    update();
    updateCutTip();
}

void VeskTextView::updateCutTip() {
    if (!tipWhileCut_) return;
    // An id shortened by its page has its whole in the tooltip even while
    // the short form shows whole.
    const bool shortened = id_ && !wholeId_.isEmpty() && wholeId_ != text_;
    const QString tip = shortened ? wholeId_ : isCut() ? text_ : QString();
    if (toolTip() != tip) setToolTip(tip);
}

void VeskTextView::resizeEvent(QResizeEvent *event) {
    VeskWidget::resizeEvent(event);
    updateCutTip();
}

void VeskTextView::themeChanged() {
    VeskWidget::themeChanged();
    updateCutTip();
}

QString VeskTextView::accessibleValueText() const {
    const QString name = accessibleName();
    return !name.isEmpty() && name != text_ ? text_ : QString();
}

QFont VeskTextView::currentFont() const { return style_.font(theme(), textScale()); }

QColor VeskTextView::currentColor() const { return style_.resolveColor(theme(), palette().color(foregroundRole())); }

void VeskTextView::dropLayout() { laid_ = Laid(); }

QList<VeskTextView::Line> VeskTextView::layoutLines(int width) const { return laidAt(width).lines; }

bool VeskTextView::isCutAt(int width) const { return laidAt(width).cut; }

const VeskTextView::Laid::AtWidth &VeskTextView::laidAt(int width) const {
    // The font follows the look and the text scale, so it is part of the key.
    const QFont font = currentFont();
    if (laid_.font != font) {
        laid_.at = {};
        laid_.next = 0;
        laid_.font = font;
    }
    for (const Laid::AtWidth &a : laid_.at)
        if (a.width == width) return a;
    // A long text (a ciphertext, a console answer) keeps one layout: its lines
    // are as big as the text itself.
    const bool keepMany = text_.size() <= kKeptWidthsChars;
    Laid::AtWidth &slot = laid_.at[std::size_t(keepMany ? laid_.next : 0)];
    if (keepMany) laid_.next = (laid_.next + 1) % Laid::kWidths;
    else
        for (Laid::AtWidth &a : laid_.at) a = {};
    slot.lines = computeLines(width, &slot.cut);
    slot.width = width;
    return slot;
}

QList<VeskTextView::Line> VeskTextView::computeLines(int width, bool *cut) const {
    const QFont font = currentFont();
    const QFontMetricsF fm(font);
    const qreal lineHeight = fm.lineSpacing();
    const qreal avail = qMax(1, width);
    const int limit = style_.maxLines.value_or(std::numeric_limits<int>::max());
    QList<Line> out;
    // A label that fits its width is one line of itself, as measured for the
    // hint: a layout asks at several widths on each pass, and shaping again
    // for each is most of a page's first layout.
    sizeHint();
    if (!text_.isEmpty() && limit >= 1 && laid_.oneLine >= 0 && laid_.oneLine < avail) {
        const Qt::Alignment align = style_.align.value_or(Qt::AlignLeft);
        qreal x = 0;
        if (align & Qt::AlignHCenter) x = (avail - laid_.oneLine) / 2;
        else if (align & Qt::AlignRight) x = avail - laid_.oneLine;
        out.append({text_, QRectF(qMax<qreal>(0, x), 0, laid_.oneLine, lineHeight), 0});
        *cut = false;
        return out;
    }
    if (id_ && !text_.isEmpty()) {
        // An id stays on one line, cut once in its middle (from the whole id
        // when the text is a shortened form of it).
        const QString shown = cutInTheMiddle(wholeId_.isEmpty() ? text_ : wholeId_, fm, avail);
        out.append({shown, QRectF(0, 0, fm.horizontalAdvance(shown), lineHeight), 0});
        *cut = true;
        const Qt::Alignment align = style_.align.value_or(Qt::AlignLeft);
        Line &l = out.last();
        if (align & Qt::AlignHCenter) l.rect.moveLeft(qMax<qreal>(0, (avail - l.rect.width()) / 2));
        else if (align & Qt::AlignRight) l.rect.moveLeft(qMax<qreal>(0, avail - l.rect.width()));
        return out;
    }
    const QList<QStringView> paragraphs = paragraphsOf(text_);
    int paraIndex = 0;
    int paraStart = 0; // where the paragraph begins in text_
    bool truncated = false;
    int truncatedFrom = 0; // offset in the paragraph where the last kept line starts
    QStringView truncatedPara;
    const qreal cell = asciiCell(font);
    for (const QStringView para : paragraphs) {
        if (cell > 0 && para.size() > kLongRunChars && isUnbrokenAscii(para)) {
            // A ciphertext or a raw transaction: counted into lines of whole
            // cells instead of shaping the whole run.
            const qsizetype columns = qMax<qsizetype>(1, qsizetype(std::floor(avail / cell)));
            out.reserve(out.size() + qMin<qsizetype>(limit, para.size() / columns + 1));
            for (qsizetype from = 0; from < para.size(); from += columns) {
                if (int(out.size()) == limit) {
                    truncated = true;
                    break;
                }
                const qsizetype n = qMin(columns, para.size() - from);
                out.append({para.sliced(from, n).toString(),
                            QRectF(0, out.size() * lineHeight, qreal(n) * cell, lineHeight), paraStart + int(from)});
                truncatedFrom = int(from);
                truncatedPara = para;
            }
            ++paraIndex;
            paraStart += int(para.size()) + 1;
            if (truncated) break;
            continue;
        }
        QTextLayout layout(para.toString(), font);
        QTextOption opt;
        opt.setWrapMode(hasLongRun(para, kLongRunChars) ? QTextOption::WrapAnywhere
                                                        : QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        bool any = false;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            any = true;
            line.setLineWidth(avail);
            if (int(out.size()) == limit) {
                truncated = true;
                break;
            }
            const QString piece = para.sliced(line.textStart(), line.textLength()).toString();
            out.append({piece, QRectF(0, out.size() * lineHeight, line.naturalTextWidth(), lineHeight),
                        paraStart + line.textStart()});
            truncatedFrom = line.textStart();
            truncatedPara = para;
        }
        layout.endLayout();
        if (!any) {
            if (int(out.size()) == limit) {
                truncated = true;
            } else {
                out.append({QString(), QRectF(0, out.size() * lineHeight, 0, lineHeight), paraStart});
                truncatedFrom = 0;
                truncatedPara = para;
            }
        }
        ++paraIndex;
        paraStart += int(para.size()) + 1;
        if (truncated) break;
    }
    if (!truncated && paraIndex < paragraphs.size()) truncated = true;
    *cut = truncated;
    if (truncated && style_.ellipsis && !out.isEmpty()) {
        // The last kept line runs on into the rest of the text, cut with an ellipsis.
        QString rest = truncatedPara.sliced(truncatedFrom).toString();
        for (int i = paraIndex; i < paragraphs.size(); ++i) {
            rest += QLatin1Char(' ');
            rest += paragraphs[i];
        }
        Line &last = out.last();
        last.text = fm.elidedText(rest.trimmed() + QStringLiteral(" \u2026"), Qt::ElideRight, avail);
        last.rect.setWidth(fm.horizontalAdvance(last.text));
    }
    // Lines are placed by the alignment.
    const Qt::Alignment align = style_.align.value_or(Qt::AlignLeft);
    for (Line &l : out) {
        qreal x = 0;
        if (align & Qt::AlignHCenter) x = (avail - l.rect.width()) / 2;
        else if (align & Qt::AlignRight) x = avail - l.rect.width();
        l.rect.moveLeft(qMax<qreal>(0, x));
    }
    return out;
}

QSize VeskTextView::sizeHint() const {
    const QFont current = currentFont();
    if (laid_.hintFont == current) return laid_.hint;
    const QFontMetricsF fm(current);

    qreal w = 0;
    qreal word = 0;
    const QList<QStringView> paragraphs = paragraphsOf(text_);
    const int limit = style_.maxLines.value_or(std::numeric_limits<int>::max());
    const QFont font = currentFont();
    const qreal cell = asciiCell(font);
    laid_.oneLine = -1;
    for (const QStringView p : paragraphs) {
        if (cell > 0 && p.size() > kLongRunChars && isUnbrokenAscii(p)) {
            w = qMax(w, qreal(p.size()) * cell);
            continue;
        }
        // Measured as laid out, so the text fits its own hint without wrapping
        // (slanted faces reach past their advance).
        QTextLayout layout(p.toString(), font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(1e6);
            w = qMax(w, line.naturalTextWidth());
            if (paragraphs.size() == 1 && line.textLength() == p.size()) laid_.oneLine = line.naturalTextWidth();
        }
        layout.endLayout();
        if (!hasLongRun(p, kLongRunChars)) word = qMax(word, widestWord(p, font, kLongestWordChars));
    }
    const int lines = qMin(int(paragraphs.size()), limit);
    laid_.hint = QSize(int(std::ceil(w)) + 1, int(std::ceil(lines * fm.lineSpacing())));
    laid_.word = int(std::ceil(word)) + 1;
    laid_.hintFont = current;
    return laid_.hint;
}

QSize VeskTextView::minimumSizeHint() const {
    const QFontMetricsF fm(currentFont());
    const QSize natural = sizeHint();
    // A text that wraps keeps its widest word whole; one held to a single
    // line, or cut on purpose, may shrink to its ellipsis.
    const bool shrinks = style_.maxLines == 1 || VeskElision::onPurpose(this);
    const int ellipsis = int(std::ceil(fm.horizontalAdvance(QStringLiteral("M\u2026"))));
    const int least = shrinks ? ellipsis : qMax(ellipsis, laid_.word);
    return QSize(qMin(natural.width(), least), int(std::ceil(fm.lineSpacing())));
}

int VeskTextView::heightForWidth(int width) const {
    const auto lines = layoutLines(width);
    if (lines.isEmpty()) return 0;
    return int(std::ceil(lines.last().rect.bottom()));
}

void VeskTextView::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    const QFont font = currentFont();
    p.setFont(font);
    p.setPen(currentColor());
    const QFontMetricsF fm(font);
    // Only the lines in the damaged part: a long text in a scrolled view has
    // most of its lines out of sight.
    const QRectF damaged = QRectF(event->rect()).adjusted(0, -fm.lineSpacing(), 0, fm.lineSpacing());
    for (const Line &l : layoutLines(width())) {
        if (l.rect.bottom() < damaged.top() || l.rect.top() > damaged.bottom()) continue;
        p.drawText(QPointF(l.rect.left(), l.rect.top() + fm.ascent()), l.text);
    }
}
