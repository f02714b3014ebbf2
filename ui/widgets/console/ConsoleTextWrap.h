#pragma once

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

// The text's lines at `columns` cells (at least 1): a line feed ends a line;
// a longer line breaks after the last blank that fits (the blank is not
// shown), else after `columns` characters.
std::vector<Line> wrap(const QString &text, int columns);

} // namespace ConsoleTextWrap
