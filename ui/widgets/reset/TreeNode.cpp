/*
 * Turns a list of given paths into a tree of rows. fromPaths splits each path into components and
 * walks down from a nameless root, reusing the node an earlier path made for a component and
 * adding one where there is none. A node owns its children in insertion order, beside a hash for
 * lookup by name and a sorted list rebuilt on demand. The disk is asked only about the last
 * component of a path, and only when its node is new.
 */
#include "ui/widgets/reset/TreeNode.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

TreeNode *TreeNode::child(const QString &childName) const { return byName_.value(childName, nullptr); }

TreeNode *TreeNode::addChild(std::unique_ptr<TreeNode> node) {
    TreeNode *raw = node.get();
    byName_.insert(raw->name, raw);
    children_.push_back(std::move(node));
    sortedValid_ = false;
    return raw;
}

// The pointers are borrowed from children_ and outlive its regrowth, as each node is its own
// allocation. Only a call after addChild sorts again, which rewrites the list behind a reference
// handed out earlier.
const std::vector<TreeNode *> &TreeNode::sortedChildren() const {
    if (!sortedValid_) {
        sorted_.clear();
        sorted_.reserve(children_.size());
        for (const auto &c : children_) sorted_.push_back(c.get());
        std::stable_sort(sorted_.begin(), sorted_.end(),
                         [](const TreeNode *a, const TreeNode *b) { return a->name < b->name; });
        sortedValid_ = true;
    }
    return sorted_;
}

// Before a folder is read it has no child nodes, so hasEntries answers for it. Once it is read
// only real or counted entries do, and a folder that proved empty can no longer be unfolded.
bool TreeNode::hasChildren() const {
    if (!children_.empty() || moreEntries > 0) return true;
    return (listing == Listing::unread || listing == Listing::reading) && hasEntries;
}

bool TreeNode::folderHasEntries(const QString &folder) {
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return false;
    bool any = false;
    while (dirent *e = ::readdir(dir)) {
        // These two names would make an empty folder look filled. The first other name settles the
        // answer, so a huge folder is not walked.
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        any = true;
        break;
    }
    ::closedir(dir);
    return any;
}

// "/home//a/" gives "/", "home", "a"; an empty path gives no parts, so fromPaths adds nothing for
// it.
QStringList TreeNode::components(const QString &path) {
    QStringList parts;
    if (path.startsWith(QLatin1Char('/'))) parts.append(QStringLiteral("/"));
    for (const QString &p : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) parts.append(p);
    return parts;
}

namespace {
QString joinComponents(const QStringList &parts, int upTo) {
    QString out;
    for (int i = 0; i <= upTo; ++i) {
        if (i == 0) {
            out = parts[0];
            continue;
        }
        // The root part already ends in a slash: "/", "home", "a" joined up to 1 is "/home", not
        // "//home".
        if (!out.endsWith(QLatin1Char('/'))) out += QLatin1Char('/');
        out += parts[i];
    }
    return out;
}

// A folder, without following a last link (a link to a folder is shown as a
// plain entry and never read).
bool isFolderNoFollow(const QString &path) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode);
}
} // namespace

TreeNode::Built TreeNode::fromPaths(const QStringList &paths) {
    Built built;
    built.root = std::make_unique<TreeNode>(QString(), QString(), true);
    const QSet<QString> given(paths.begin(), paths.end());
    for (const QString &path : paths) {
        const QStringList parts = components(path);
        TreeNode *node = built.root.get();
        for (int i = 0; i < parts.size(); ++i) {
            const bool last = i == parts.size() - 1;
            const QString sub = joinComponents(parts, i);
            TreeNode *next = node->child(parts[i]);
            if (!next) {
                // A component with more parts after it must be a folder, so lstat is spared for
                // it.
                const bool folder = !last || isFolderNoFollow(sub);
                next = node->addChild(std::make_unique<TreeNode>(parts[i], sub, folder));
                if (last && folder && given.contains(sub)) {
                    built.collapsed.insert(sub);
                    next->listing = Listing::unread;
                    next->hasEntries = folderHasEntries(sub);
                }
            } else if (!last) {
                next->isDirectory = true;
            }
            node = next;
        }
    }
    return built;
}
