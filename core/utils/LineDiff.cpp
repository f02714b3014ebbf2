#include "core/utils/LineDiff.h"

#include <algorithm>
#include <vector>

namespace {

QStringList longestCommonSubsequence(const QStringList &a, const QStringList &b) {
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

} // namespace

QList<DiffLine> computeDiff(const QStringList &oldLines, const QStringList &newLines) {
    const QStringList common = longestCommonSubsequence(oldLines, newLines);
    QList<DiffLine> out;
    out.reserve(oldLines.size() + newLines.size());
    auto emitLine = [&](const char *prefix, const QString &line, DiffLineType type) {
        out.append(DiffLine{QLatin1String(prefix) + line, type});
    };

    qsizetype o = 0, n = 0, c = 0;
    while (o < oldLines.size() || n < newLines.size()) {
        const bool haveCommon = c < common.size();
        const bool oldIsNext = haveCommon && o < oldLines.size() && oldLines[o] == common[c];
        const bool newIsNext = haveCommon && n < newLines.size() && newLines[n] == common[c];
        if (oldIsNext && newIsNext) {
            emitLine("  ", oldLines[o], DiffLineType::unchanged);
            ++o, ++n, ++c;
        } else if (oldIsNext) {
            emitLine("+ ", newLines[n++], DiffLineType::added);
        } else if (newIsNext) {
            emitLine("- ", oldLines[o++], DiffLineType::removed);
        } else if (o < oldLines.size() && n < newLines.size()) {
            emitLine("- ", oldLines[o++], DiffLineType::removed);
            emitLine("+ ", newLines[n++], DiffLineType::added);
        } else if (o < oldLines.size()) {
            emitLine("- ", oldLines[o++], DiffLineType::removed);
        } else {
            emitLine("+ ", newLines[n++], DiffLineType::added);
        }
    }
    return out;
}
