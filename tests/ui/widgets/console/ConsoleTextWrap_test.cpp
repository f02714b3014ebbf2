/*
 * Checks how console text is cut into lines of a given number of columns, and which text may be
 * measured as one cell per character. The wrapper returns positions into the text, which a helper
 * turns back into strings for comparison.
 */
#include "ui/widgets/console/ConsoleTextWrap.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A blank dropped at a break belongs to no line, so the pieces joined together can be shorter than
// the text.
QStringList wrappedLines(const QString &text, int columns) {
    QStringList out;
    for (const ConsoleTextWrap::Line &line : ConsoleTextWrap::wrap(text, columns)) out << text.mid(line.start, line.length);
    return out;
}

TEST(ConsoleTextWrapTest, BreaksAtLineFeedsThenAfterTheLastBlankThatFitsElseAtTheColumn) {
    // At 7 columns "one two" fills the line and the blank after it is dropped. In "    {" at 2
    // columns the first two blanks make a line, the third is dropped and " {" follows. A final
    // line feed adds an empty line, and 0 columns still yields the character.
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
    for (const auto &c : cases)
        EXPECT_EQ(wrappedLines(c.text, c.columns), c.lines) << c.text << " at " << c.columns;
}

TEST(ConsoleTextWrapTest, OnlyPrintableAsciiAndLineFeedsCountAsOneCellEach) {
    EXPECT_TRUE(ConsoleTextWrap::isSingleCell(QStringLiteral("{\n  \"a\": 1\n}")));
    EXPECT_FALSE(ConsoleTextWrap::isSingleCell(QStringLiteral("tab\there")));
    EXPECT_FALSE(ConsoleTextWrap::isSingleCell(QStringLiteral("caf\u00e9")));
    EXPECT_FALSE(ConsoleTextWrap::isSingleCell(QStringLiteral("\u4e2d")));
    EXPECT_FALSE(ConsoleTextWrap::isSingleCell(QStringLiteral("bad \ufffd")));
}

TEST(ConsoleTextWrapTest, AHugeAnswerIsEveryCharacterOnceInOrder) {
    const QString text = QString(204'800, QLatin1Char('x'));
    const auto lines = ConsoleTextWrap::wrap(text, 97);
    ASSERT_EQ(lines.size(), size_t((204'800 + 96) / 97));
    int next = 0;
    for (const auto &line : lines) {
        // The text has no blank to drop, so each line must start exactly where the one before
        // ended.
        EXPECT_EQ(line.start, next);
        next += line.length;
    }
    EXPECT_EQ(next, 204'800);
}

} // namespace
