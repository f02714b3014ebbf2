/*
 * Searches source files held in memory for text inside quotes. loadFiles() must run first, since
 * search() reads no files and finds nothing until then. Loading fills the path list, the original
 * texts and the lower-cased copies; searching finds candidates in the copy and takes the quoted
 * check and the shown line from the original. A file without a usable copy is searched line by
 * line instead.
 */
#include "core/services/CodeSearchService.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The query must already be lower case, as only the captured text is lowered here. Group 1 leaves
// out the quotes, so a query cannot match them.
bool someLiteralContains(const QString &line, const QRegularExpression &literal, const QString &query) {
    auto it = literal.globalMatch(line);
    while (it.hasNext())
        if (it.next().captured(1).toLower().contains(query)) return true;
    return false;
}

// Whether the query (lower case) stands inside a quoted literal of the line,
// so matches in identifiers and comments outside quotes are not offered.
bool isUserVisibleText(const QString &line, const QString &query) {
    static const QRegularExpression singleQuoted(QStringLiteral("'([^']*)'"));
    static const QRegularExpression doubleQuoted(QStringLiteral("\"([^\"]*)\""));
    return someLiteralContains(line, singleQuoted, query) || someLiteralContains(line, doubleQuoted, query);
}

QStringList manifest(const QString &root) {
    QStringList names;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(CodeSearchService::kSourceExtension))) names.append(path);
    }
    // QDirIterator promises no order, and search results follow this one.
    names.sort();
    return names;
}

} // namespace

CodeSearchService::CodeSearchService(QString assetRoot) : assetRoot_(std::move(assetRoot)) {}

QCoro::Task<void> CodeSearchService::loadFiles() {
    for (const QString &path : manifest(assetRoot_)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        // A repeated load replaces a file's text but does not list its path twice.
        if (!contents_.contains(path)) paths_.append(path);
        const QString text = QString::fromUtf8(file.readAll());
        contents_.insert(path, text);
        // Kept only where lower-casing keeps every offset (it nearly always does).
        const QString lower = text.toLower();
        // search() uses offsets found in the copy to cut the original, so a copy of another length
        // would give the wrong line. The remove drops a copy left from an earlier load.
        if (lower.size() == text.size()) lowered_.insert(path, lower);
        else lowered_.remove(path);
    }
    co_return;
}

QList<CodeSearchResult> CodeSearchService::search(const QString &query) const {
    QList<CodeSearchResult> results;
    if (query.size() < 2) return results;
    const QString needle = query.toLower();
    for (const QString &path : paths_) {
        const auto text = contents_.constFind(path);
        if (text == contents_.cend()) continue;
        const auto lower = lowered_.constFind(path);
        if (lower == lowered_.cend()) {
            const QStringList lines = text->split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString &line = lines[i];
                if (!line.toLower().contains(needle) || !isUserVisibleText(line, needle)) continue;
                results.append(CodeSearchResult{path, QFileInfo(path).completeBaseName(), line.trimmed(), int(i + 1)});
                break;
            }
            continue;
        }
        // Only the lines that hold the query are looked at, first to last.
        qsizetype at = lower->indexOf(needle);
        while (at >= 0) {
            const qsizetype start = lower->lastIndexOf(QLatin1Char('\n'), at) + 1;
            qsizetype end = lower->indexOf(QLatin1Char('\n'), at);
            if (end < 0) end = lower->size();
            if (isUserVisibleText(text->mid(start, end - start), needle)) {
                const int lineNumber = int(QStringView(*text).left(start).count(QLatin1Char('\n'))) + 1;
                results.append(CodeSearchResult{path, QFileInfo(path).completeBaseName(),
                                                text->mid(start, end - start).trimmed(), lineNumber});
                break;
            }
            // Going on from the line's end means a line holding the query several times is checked
            // once.
            at = lower->indexOf(needle, end);
        }
    }
    return results;
}
