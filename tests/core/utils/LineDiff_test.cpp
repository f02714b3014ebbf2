#include "core/utils/LineDiff.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Renders a diff as its display lines, which carry the type in their prefix.
QStringList render(const QList<DiffLine> &diff) {
    QStringList out;
    for (const auto &d : diff) {
        const char *expectedPrefix = d.type == DiffLineType::added ? "+ " : d.type == DiffLineType::removed ? "- " : "  ";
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
        {"block replaced by a longer one", {"a", "b", "c", "d"}, {"a", "x", "y", "z", "d"},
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

} // namespace
