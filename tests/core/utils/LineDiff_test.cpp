#include "core/utils/LineDiff.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Renders a diff as its display lines, which carry the type in their prefix.
QStringList render(const QList<DiffLine> &diff) {
    QStringList out;
    for (const auto &d : diff) {
        const char *expectedPrefix = d.type == DiffLineType::added     ? "+ "
                                     : d.type == DiffLineType::removed ? "- "
                                                                       : "  ";
        EXPECT_TRUE(d.text.startsWith(QLatin1String(expectedPrefix))) << d.text.toStdString();
        out.append(d.text);
    }
    return out;
}

TEST(LineDiff, Cases) {
    const struct {
        const char *what;
        QStringList oldLines, newLines, expected;
    } cases[] = {
        {"identical", {"a", "b", "c"}, {"a", "b", "c"}, {"  a", "  b", "  c"}},
        {"one line replaced", {"a", "b", "c"}, {"a", "x", "c"}, {"  a", "- b", "+ x", "  c"}},
        {"first line dropped", {"a", "b"}, {"b"}, {"- a", "  b"}},
        {"line added before", {"a"}, {"x", "a"}, {"+ x", "  a"}},
        {"block replaced by a longer one",
         {"a", "b", "c", "d"},
         {"a", "x", "y", "z", "d"},
         {"  a", "- b", "+ x", "- c", "+ y", "+ z", "  d"}},
        // The tie at the end steps back in the new lines, so b is kept and a moves.
        {"swapped pair", {"a", "b"}, {"b", "a"}, {"- a", "  b", "+ a"}},
        {"empty old text is one empty line", {""}, {"p", "q"}, {"- ", "+ p", "+ q"}},
        {"everything removed", {"a", "b"}, {}, {"- a", "- b"}},
        {"everything added", {}, {"a"}, {"+ a"}},
        {"nothing at all", {}, {}, {}},
        {"repeated lines", {"x", "x", "y"}, {"y", "x", "x"}, {"+ y", "  x", "  x", "- y"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(render(computeDiff(c.oldLines, c.newLines)), c.expected);
    }
}

TEST(LineDiff, TypesMatchPrefixes) {
    const auto diff = computeDiff({"a", "b"}, {"a", "c"});
    ASSERT_EQ(diff.size(), 3);
    EXPECT_EQ(diff[0], (DiffLine{"  a", DiffLineType::unchanged}));
    EXPECT_EQ(diff[1], (DiffLine{"- b", DiffLineType::removed}));
    EXPECT_EQ(diff[2], (DiffLine{"+ c", DiffLineType::added}));
}

// Setting the shared first and last lines aside must not change a single
// entry: random texts over a few distinct lines (so that ties and repeats
// abound), often built as one text edited into the other.
TEST(LineDiff, SharedEndsGiveTheWholeWalksResult) {
    std::mt19937 random(20240611);
    auto pick = [&](int below) { return int(std::uniform_int_distribution<int>(0, below - 1)(random)); };
    auto text = [&](int alphabet, int maxLines) {
        QStringList lines;
        for (int i = pick(maxLines + 1); i > 0; --i) lines.append(QString(QChar(u'a' + pick(alphabet))));
        return lines;
    };
    for (int round = 0; round < 4000; ++round) {
        const int alphabet = 1 + pick(4);
        const QStringList oldLines = text(alphabet, 14);
        QStringList newLines;
        if (round % 2) {
            newLines = oldLines;
            for (int edits = 1 + pick(3); edits > 0; --edits) {
                const int at = pick(int(newLines.size()) + 1);
                switch (pick(3)) {
                case 0: newLines.insert(at, QString(QChar(u'a' + pick(alphabet)))); break;
                case 1:
                    if (at < newLines.size()) newLines.removeAt(at);
                    break;
                default:
                    if (at < newLines.size()) newLines[at] = QString(QChar(u'a' + pick(alphabet)));
                    break;
                }
            }
        } else {
            newLines = text(alphabet, 14);
        }
        ASSERT_EQ(computeDiff(oldLines, newLines), linediff_detail::fullWalk(oldLines, newLines))
            << oldLines.join(QLatin1Char(',')).toStdString() << " -> " << newLines.join(QLatin1Char(',')).toStdString();
    }
}

TEST(LineDiff, WorkSizeCountsOnlyTheDifferingMiddle) {
    QStringList oldLines, newLines;
    for (int i = 0; i < 1000; ++i) oldLines.append(QStringLiteral("line %1").arg(i));
    newLines = oldLines;
    newLines[500] = QStringLiteral("edited");
    EXPECT_EQ(diffWorkSize(oldLines, newLines), 1);
    EXPECT_EQ(diffWorkSize(oldLines, oldLines), 0);
    newLines.first() = QStringLiteral("first");
    newLines.last() = QStringLiteral("last");
    EXPECT_EQ(diffWorkSize(oldLines, newLines), 1000 * 1000);
}

} // namespace
