#pragma once

#include <QList>
#include <QString>
#include <QStringList>

enum class DiffLineType { added, removed, unchanged };

// One line of a diff as the editors show it: "  ", "+ " or "- " and the line.
struct DiffLine {
    QString text;
    DiffLineType type = DiffLineType::unchanged;
    bool operator==(const DiffLine &) const = default;
};

// Line diff of two texts split at line feeds, through a longest common
// subsequence. Where several subsequences are equally long, the walk back
// steps back in the new lines on a tie, which decides which lines show as
// removed and which as added; replaced blocks come out as alternating
// removed/added lines.
//
// The lines both texts share at their start and end are taken as unchanged
// before the table is built (an edit usually touches a few lines of a long
// file); the result is the same as the whole walk's. Time and memory grow
// with the product of the two differing middles (diffWorkSize).
QList<DiffLine> computeDiff(const QStringList &oldLines, const QStringList &newLines);

// Cells of the table computeDiff fills for these texts: the product of the
// line counts left once the shared first and last lines are set aside.
qint64 diffWorkSize(const QStringList &oldLines, const QStringList &newLines);

namespace linediff_detail {
// The table walk over the whole texts, without setting shared ends aside.
QList<DiffLine> fullWalk(const QStringList &oldLines, const QStringList &newLines);
} // namespace linediff_detail
