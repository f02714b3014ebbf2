#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One row of the path tree: a component of a given path, or an entry read
// from a folder. Nothing is read recursively: a folder's entries are read
// only when it is first unfolded (FolderReader), so a preview of "/" or of a
// huge data folder draws at once.
class TreeNode {
public:
    // The most entries shown for one folder; the rest are counted.
    static constexpr int kMaxEntries = 1000;

    enum class Listing {
        none,    // not read from the disk (a component of a given path, a file)
        unread,  // a folder that may be read when unfolded
        reading, // its entries are being read
        read,    // its entries were read (or could not be)
    };

    TreeNode(QString name, QString path, bool isDirectory)
        : name(std::move(name)), path(std::move(path)), isDirectory(isDirectory) {}

    QString name;
    QString path;
    bool isDirectory = false;
    Listing listing = Listing::none;
    // Whether the folder held any entry when it was checked.
    bool hasEntries = false;
    // Entries left out past kMaxEntries.
    qint64 moreEntries = 0;

    TreeNode *child(const QString &childName) const;
    TreeNode *addChild(std::unique_ptr<TreeNode> node);
    // In insertion order.
    const std::vector<std::unique_ptr<TreeNode>> &children() const { return children_; }
    // Sorted by name (code-unit order), as they are drawn.
    const std::vector<TreeNode *> &sortedChildren() const;
    // Has children now, or is a folder not yet read that holds entries.
    bool hasChildren() const;

    struct Built {
        std::unique_ptr<TreeNode> root;
        // The given paths that are folders: they start folded.
        QSet<QString> collapsed;
    };
    // The tree of the given paths, in their order: one stat per path and, for
    // a given folder, one look for a first entry; no folder is listed.
    static Built fromPaths(const QStringList &paths);

    // Whether a folder can be opened and holds an entry; false when it cannot
    // be read or vanished.
    static bool folderHasEntries(const QString &folder);
    // The parts of a path: "/" first for an absolute one.
    static QStringList components(const QString &path);

private:
    std::vector<std::unique_ptr<TreeNode>> children_;
    QHash<QString, TreeNode *> byName_;
    mutable std::vector<TreeNode *> sorted_;
    mutable bool sortedValid_ = true;
};
