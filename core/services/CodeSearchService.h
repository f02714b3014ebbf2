#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

struct CodeSearchResult {
    QString path;       // asset path
    QString fileName;   // last path segment without its extension
    QString line;       // the matching line, trimmed
    int lineNumber = 0; // 1-based
    bool operator==(const CodeSearchResult &) const = default;
};

// Lets the command palette find interface texts: searches the program's own
// source files, shipped as assets, for typed words inside quoted literals.
class CodeSearchService {
public:
    // The asset folder the sources are shipped under, and their extension.
    static constexpr const char *kDefaultAssetRoot = ":/sources";
    static constexpr const char *kSourceExtension = ".cpp";

    explicit CodeSearchService(QString assetRoot = QString::fromLatin1(kDefaultAssetRoot));

    // Loads every source asset below the root, in path order. A file that
    // cannot be read is skipped; nothing is reported.
    QCoro::Task<void> loadFiles();

    // At most one result per file (its first matching line), in path order;
    // nothing for a query shorter than 2 characters.
    QList<CodeSearchResult> search(const QString &query) const;

    const QStringList &paths() const { return paths_; }

private:
    QString assetRoot_;
    QHash<QString, QString> contents_;
    // Each file lower-cased once, so a search finds its candidates with one
    // scan per file instead of lower-casing every line on every key press.
    QHash<QString, QString> lowered_;
    QStringList paths_;
};
