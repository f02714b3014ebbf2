#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <vector>

// Wrapping of console text for a monospaced font, where every printable
// ASCII character takes one cell: a 200 KB answer is broken into lines by
// counting, without shaping the whole text, and only the lines in view are
// drawn.
namespace ConsoleTextWrap {

struct Line {
    int start = 0;
    int length = 0;
};

// Whether the text is printable ASCII and line feeds only (each character
// one cell wide).
bool isSingleCell(const QString &text);

// The cells of one monospaced font: besides printable ASCII, a character
// counts as one cell once it measured one cell wide in the font (an accented
// letter the font has), but never a combining mark, a control or format
// character, a right-to-left letter or half of a surrogate pair, whose
// placement needs shaping.
class CellFont {
public:
    explicit CellFont(const QFont &font);
    const QFont &font() const { return font_; }
    // The width of one cell; 0 when the font is not monospaced.
    qreal cell() const { return cell_; }
    // Whether every character of the text, line feeds aside, is one cell.
    bool isSingleCell(const QString &text) const;

private:
    bool measuresOneCell(QChar c) const;

    QFont font_;
    QFontMetricsF metrics_;
    qreal cell_ = 0;
    mutable QHash<char16_t, bool> known_;
};

// The text's lines at `columns` cells (at least 1): a line feed ends a line;
// a longer line breaks after the last blank that fits (the blank is not
// shown), else after `columns` characters.
std::vector<Line> wrap(const QString &text, int columns);
// How many lines `wrap` gives, without keeping them.
qsizetype lineCount(const QString &text, int columns);

} // namespace ConsoleTextWrap
