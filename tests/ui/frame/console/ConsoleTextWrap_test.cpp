/*
 * Checks how console text is cut into lines by column count, and which text may be treated as a
 * grid of equal cells. wrap() gives each line as a start and a length into the source text, so the
 * tests slice or add up these ranges, and lineCount() has to agree with wrap(). The cell tests ask
 * the plain ASCII rule first, then a font's own rule, for which the fonts are loaded beforehand.
 */
#include "ui/frame/console/ConsoleTextWrap.h"
#include "ui/theme/VeskFonts.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList wrappedLines(const QString &text, int columns) {
    QStringList out;
    // The line feed or blank that a break uses up lies in no range: "a\n\nb\n" gives four slices,
    // the second and the last of them empty.
    for (const ConsoleTextWrap::Line &line : ConsoleTextWrap::wrap(text, columns))
        out << text.mid(line.start, line.length);
    return out;
}

// At 7 columns "one two" fills the line and the blank after it is dropped. Four blanks and a brace
// at 2 columns give two blanks, drop the third and start the next line with the fourth.
TEST(ConsoleTextWrapTest, BreaksAtLineFeedsThenAfterTheLastBlankThatFitsElseAtTheColumn) {
    const struct {
        const char *text;
        int columns;
        QStringList lines;
    } cases[] = {
        {"", 10, {""}},
        {"short", 10, {"short"}},
        {"exactly10!", 10, {"exactly10!"}},
        {"a\n\nb\n", 10, {"a", "", "b", ""}},
        {"one two three", 7, {"one two", "three"}},
        {"one two three", 8, {"one two", "three"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"ab cdefghijk", 4, {"ab", "cdef", "ghij", "k"}},
        {"    {", 2, {"  ", " {"}},
        {"x", 0, {"x"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(wrappedLines(c.text, c.columns), c.lines) << c.text << " at " << c.columns;
        EXPECT_EQ(ConsoleTextWrap::lineCount(c.text, c.columns), c.lines.size()) << c.text << " at " << c.columns;
    }
}

TEST(ConsoleTextWrapTest, OnlyPrintableAsciiAndLineFeedsCountAsOneCellEach) {
    EXPECT_TRUE(ConsoleTextWrap::isSingleCell(QStringLiteral("{\n  \"a\": 1\n}")));
    EXPECT_FALSE(ConsoleTextWrap::isSingleCell(QStringLiteral("tab\there")));
    EXPECT_FALSE(ConsoleTextWrap::isSingleCell(QStringLiteral("caf\u00e9")));
    EXPECT_FALSE(ConsoleTextWrap::isSingleCell(QStringLiteral("\u4e2d")));
    EXPECT_FALSE(ConsoleTextWrap::isSingleCell(QStringLiteral("bad \ufffd")));
}

// In the monospaced font an accented letter it has is one cell as well; what
// needs shaping to be placed never is.
TEST(ConsoleTextWrapTest, TheMonospacedFontAddsTheLettersItDrawsOneCellWide) {
    VeskFonts::load();
    const ConsoleTextWrap::CellFont mono(VeskFonts::font(QStringLiteral("IBMPlexMono"), false));
    ASSERT_GT(mono.cell(), 0);
    const struct {
        const char16_t *text;
        bool single;
    } cases[] = {
        {u"plain {\"a\": 1}\n", true},
        {u"caf\u00e9 na\u00efve \u00c5ngstr\u00f6m", true},
        {u"e\u0301", false},                  // a combining accent
        {u"\u05e9\u05dc\u05d5\u05dd", false}, // right to left
        {u"\u4e2d", false},                   // two cells wide
        {u"tab\there", false},
        {u"zero\u200bwidth", false},
        {u"\U0001F600", false}, // a surrogate pair
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(mono.isSingleCell(text), c.single) << text.toStdString();
        // The same object must give the same verdict when it meets the text a second time.
        EXPECT_EQ(mono.isSingleCell(text), c.single) << "asked again: " << text.toStdString();
    }
    // A proportional font has no cells.
    const ConsoleTextWrap::CellFont proportional(VeskFonts::font(QStringLiteral("Inter"), false));
    EXPECT_EQ(proportional.cell(), 0);
    EXPECT_FALSE(proportional.isSingleCell(QStringLiteral("abc")));
}

TEST(ConsoleTextWrapTest, AHugeAnswerIsEveryCharacterOnceInOrder) {
    const QString text = QString(204'800, QLatin1Char('x'));
    const auto lines = ConsoleTextWrap::wrap(text, 97);
    // With no blank to drop, 2111 full lines of 97 and a last one of 33 make up the 204'800
    // characters.
    ASSERT_EQ(lines.size(), size_t((204'800 + 96) / 97));
    int next = 0;
    for (const auto &line : lines) {
        EXPECT_EQ(line.start, next);
        next += line.length;
    }
    EXPECT_EQ(next, 204'800);
}

} // namespace
