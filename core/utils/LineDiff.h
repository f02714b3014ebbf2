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
// removed/added lines. Time and memory grow with old × new.
QList<DiffLine> computeDiff(const QStringList &oldLines, const QStringList &newLines);
