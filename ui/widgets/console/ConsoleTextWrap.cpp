/*
 * Breaks text into lines by counting characters, giving each line as a start and length into the
 * original string, so no text is copied. The counts match what is seen only for text that passes
 * isSingleCell().
 */
#include "ui/widgets/console/ConsoleTextWrap.h"

namespace ConsoleTextWrap {

bool isSingleCell(const QString &text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 || u > 0x7E) && u != u'\n') return false;
    }
    return true;
}

std::vector<Line> wrap(const QString &text, int columns) {
    columns = qMax(1, columns);
    std::vector<Line> lines;
    const int size = int(text.size());
    const QChar *s = text.constData();
    int paragraph = 0;
    while (paragraph <= size) {
        int end = paragraph;
        while (end < size && s[end] != QLatin1Char('\n')) ++end;
        int pos = paragraph;
        // An empty paragraph still takes a line: "a\n" gives {0, 1} and {2, 0}, and an empty text
        // gives {0, 0}.
        if (pos == end) lines.push_back({pos, 0});
        while (pos < end) {
            if (end - pos <= columns) {
                lines.push_back({pos, end - pos});
                break;
            }
            // A blank just past the last column may end the line too.
            int blank = pos + columns;
            while (blank > pos && s[blank] != QLatin1Char(' ')) --blank;
            // "aaa bbb ccc" at 7 columns gives {0, 7} and {8, 3}. A blank at pos itself does not
            // count, as it would make an empty line.
            if (blank > pos) {
                lines.push_back({pos, blank - pos});
                pos = blank + 1;
            } else {
                lines.push_back({pos, columns});
                pos += columns;
            }
        }
        if (end == size) break;
        paragraph = end + 1;
    }
    return lines;
}

} // namespace ConsoleTextWrap
