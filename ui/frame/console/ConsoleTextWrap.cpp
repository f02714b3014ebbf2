/*
 * Decides whether text can be wrapped by counting characters, and does that wrapping. The free
 * isSingleCell accepts ASCII alone, while CellFont also measures other characters in its font and
 * remembers the result. Lines are offsets into the source text, so the caller must keep that text
 * to draw from them.
 */
#include "ui/frame/console/ConsoleTextWrap.h"

namespace ConsoleTextWrap {

bool isSingleCell(const QString &text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Control characters such as the tab fail here, because their width is not one cell.
        if ((u < 0x20 || u > 0x7E) && u != u'\n') return false;
    }
    return true;
}

CellFont::CellFont(const QFont &font) : font_(font), metrics_(font) {
    const qreal m = metrics_.horizontalAdvance(QLatin1Char('M'));
    // A narrow and a wide letter of equal width mark the font as monospaced. Otherwise cell_ stays
    // 0 and isSingleCell refuses every text.
    if (m > 0 && metrics_.horizontalAdvance(QLatin1Char('i')) == m) cell_ = m;
}

bool CellFont::measuresOneCell(QChar c) const {
    // Each character is measured once; the answers hold for this font only, so another font needs
    // a new CellFont.
    if (const auto it = known_.constFind(c.unicode()); it != known_.constEnd()) return *it;
    bool one = !c.isSurrogate();
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: one = false; break;
    default: break;
    }
    switch (c.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirPDF:
    case QChar::DirRLI:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDI:
    case QChar::DirNSM: one = false; break;
    default: break;
    }
    // A letter the font lacks is drawn by a fallback font, at that font's width.
    if (one) one = metrics_.inFont(c) && metrics_.horizontalAdvance(c) == cell_;
    known_.insert(c.unicode(), one);
    return one;
}

bool CellFont::isSingleCell(const QString &text) const {
    if (cell_ <= 0) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x20 && u <= 0x7E) || u == u'\n') continue;
        // Below 0x80 only control characters are left at this point, so they are refused without
        // measuring.
        if (u < 0x80 || !measuresOneCell(c)) return false;
    }
    return true;
}

namespace {
// Hands each line to `take`, in order: the one walk both answers share.
template <class Take>
void eachLine(const QString &text, int columns, Take take) {
    // With 0 columns the walk below would never advance.
    columns = qMax(1, columns);
    const int size = int(text.size());
    const QChar *s = text.constData();
    int paragraph = 0;
    while (paragraph <= size) {
        int end = paragraph;
        while (end < size && s[end] != QLatin1Char('\n')) ++end;
        int pos = paragraph;
        // An empty paragraph still gives a line: "a\n" yields {0, 1} and {2, 0}, and an empty text
        // yields {0, 0}.
        if (pos == end) take(pos, 0);
        while (pos < end) {
            if (end - pos <= columns) {
                take(pos, end - pos);
                break;
            }
            // A blank just past the last column may end the line too.
            int blank = pos + columns;
            while (blank > pos && s[blank] != QLatin1Char(' ')) --blank;
            // "hello big world" at 8 columns: the search goes back from index 8 to the blank at 5,
            // giving "hello", then "big", then "world". At 9 columns index 9 is itself a blank, so
            // "hello big" fits whole.
            if (blank > pos) {
                take(pos, blank - pos);
                pos = blank + 1;
            } else {
                // No blank after the line's first character, so the word is cut; a blank at pos
                // itself does not count, as breaking there would give an empty line.
                take(pos, columns);
                pos += columns;
            }
        }
        if (end == size) break;
        paragraph = end + 1;
    }
}
} // namespace

std::vector<Line> wrap(const QString &text, int columns) {
    std::vector<Line> lines;
    eachLine(text, columns, [&lines](int start, int length) { lines.push_back({start, length}); });
    return lines;
}

// Uses the same walk as wrap, so the count cannot drift from the lines drawn.
qsizetype lineCount(const QString &text, int columns) {
    qsizetype count = 0;
    eachLine(text, columns, [&count](int, int) { ++count; });
    return count;
}

} // namespace ConsoleTextWrap
