#include "core/utils/LineDiff.h"

#include <algorithm>
#include <vector>

namespace {

// A view of a run of lines, so the middle of a text needs no copy.
struct Lines {
    const QStringList *list;
    qsizetype from, to;
    qsizetype size() const { return to - from; }
    const QString &operator[](qsizetype i) const { return (*list)[from + i]; }
};

QStringList longestCommonSubsequence(const Lines &a, const Lines &b) {
    const qsizetype n = a.size(), m = b.size();
    const qsizetype width = m + 1;
    // cell(i, j): LCS length of a[0..i) and b[0..j).
    std::vector<int> table(size_t((n + 1) * width), 0);
    auto cell = [&](qsizetype i, qsizetype j) -> int & { return table[size_t(i * width + j)]; };
    for (qsizetype i = 1; i <= n; ++i)
        for (qsizetype j = 1; j <= m; ++j)
            cell(i, j) = a[i - 1] == b[j - 1] ? cell(i - 1, j - 1) + 1 : std::max(cell(i - 1, j), cell(i, j - 1));

    QStringList common;
    common.reserve(cell(n, m));
    qsizetype i = n, j = m;
    while (i > 0 && j > 0) {
        if (a[i - 1] == b[j - 1]) {
            common.append(a[i - 1]);
            --i;
            --j;
        } else if (cell(i - 1, j) > cell(i, j - 1)) {
            --i;
        } else {
            --j;
        }
    }
    std::reverse(common.begin(), common.end());
    return common;
}

void emitLine(QList<DiffLine> &out, const char *prefix, const QString &line, DiffLineType type) {
    out.append(DiffLine{QLatin1String(prefix) + line, type});
}

// Walks both runs against a common subsequence of theirs. The walk pairs
// lines by value, greedily, so it must see the whole remaining subsequence.
void walk(QList<DiffLine> &out, const Lines &oldLines, const Lines &newLines, const QStringList &common) {
    qsizetype o = 0, n = 0, c = 0;
    while (o < oldLines.size() || n < newLines.size()) {
        const bool haveCommon = c < common.size();
        const bool oldIsNext = haveCommon && o < oldLines.size() && oldLines[o] == common[c];
        const bool newIsNext = haveCommon && n < newLines.size() && newLines[n] == common[c];
        if (oldIsNext && newIsNext) {
            emitLine(out, "  ", oldLines[o], DiffLineType::unchanged);
            ++o, ++n, ++c;
        } else if (oldIsNext) {
            emitLine(out, "+ ", newLines[n++], DiffLineType::added);
        } else if (newIsNext) {
            emitLine(out, "- ", oldLines[o++], DiffLineType::removed);
        } else if (o < oldLines.size() && n < newLines.size()) {
            emitLine(out, "- ", oldLines[o++], DiffLineType::removed);
            emitLine(out, "+ ", newLines[n++], DiffLineType::added);
        } else if (o < oldLines.size()) {
            emitLine(out, "- ", oldLines[o++], DiffLineType::removed);
        } else {
            emitLine(out, "+ ", newLines[n++], DiffLineType::added);
        }
    }
}

// The number of lines both texts share at their start, and then at their end.
// The table is needed only between them: the walk back always pairs equal
// last lines first, and a shared start is wholly part of the subsequence's
// values (LCS(P+X, P+Y) = P + LCS(X, Y)), which is all the walk reads. The
// walk itself still runs over the shared end, whose lines it may pair with
// equal lines of the middle, as the whole walk would.
std::pair<qsizetype, qsizetype> sharedEnds(const QStringList &a, const QStringList &b) {
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype head = 0;
    while (head < shorter && a[head] == b[head]) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    return {head, tail};
}

} // namespace

QList<DiffLine> computeDiff(const QStringList &oldLines, const QStringList &newLines) {
    const auto [head, tail] = sharedEnds(oldLines, newLines);
    QList<DiffLine> out;
    out.reserve(oldLines.size() + newLines.size() - head - tail);
    for (qsizetype i = 0; i < head; ++i) emitLine(out, "  ", oldLines[i], DiffLineType::unchanged);
    QStringList common = longestCommonSubsequence(Lines{&oldLines, head, oldLines.size() - tail},
                                                  Lines{&newLines, head, newLines.size() - tail});
    common.reserve(common.size() + tail);
    for (qsizetype i = oldLines.size() - tail; i < oldLines.size(); ++i) common.append(oldLines[i]);
    walk(out, Lines{&oldLines, head, oldLines.size()}, Lines{&newLines, head, newLines.size()}, common);
    return out;
}

qint64 diffWorkSize(const QStringList &oldLines, const QStringList &newLines) {
    const auto [head, tail] = sharedEnds(oldLines, newLines);
    return qint64(oldLines.size() - head - tail) * qint64(newLines.size() - head - tail);
}

QList<DiffLine> linediff_detail::fullWalk(const QStringList &oldLines, const QStringList &newLines) {
    QList<DiffLine> out;
    out.reserve(oldLines.size() + newLines.size());
    const Lines a{&oldLines, 0, oldLines.size()}, b{&newLines, 0, newLines.size()};
    walk(out, a, b, longestCommonSubsequence(a, b));
    return out;
}
