/*
 * Flattens a TreeNode tree into the lines a list view draws and keeps them in step as folders
 * fold, unfold and fill. The tree and the set of folded paths, collapsed_, decide what is shown; a
 * change is made there first, then relayout() flattens again and reports only the difference to
 * the views. Unfolding an unread folder also starts a FolderReader, whose entries applyRead()
 * hangs into the tree before the next relayout. Rows hold raw pointers into the tree, so they are
 * good only as long as the tree they were made from.
 */
#include "ui/widgets/reset/PathTreeModel.h"

#include <algorithm>

PathTreeModel::PathTreeModel(QObject *parent) : QAbstractListModel(parent) {}

PathTreeModel::~PathTreeModel() = default;

void PathTreeModel::setPaths(const QStringList &paths) {
    beginResetModel();
    for (const QPointer<FolderReader> &r : readers_)
        if (r) r->deleteLater();
    readers_.clear();
    paths_ = paths;
    // Replacing root_ frees the old nodes that rows_ still points to, so the rows are rebuilt
    // before endResetModel() lets views read them. The fold set is replaced as well: folds of the
    // previous tree are not carried over.
    TreeNode::Built built = TreeNode::fromPaths(paths);
    root_ = std::move(built.root);
    collapsed_ = std::move(built.collapsed);
    rows_.clear();
    flatten(*root_, QString(), rows_);
    endResetModel();
}

// Walks depth first and gives the starting node no line of its own. Each level adds four
// characters to the prefix: a bar if more siblings follow below, blanks after the last one. For an
// open folder a holding x, followed by b, the lines are "├── a/", "│   └── x" and "└── b".
void PathTreeModel::flatten(const TreeNode &node, const QString &prefix, std::vector<Row> &out) const {
    const std::vector<TreeNode *> &children = node.sortedChildren();
    const bool reading = node.listing == TreeNode::Listing::reading;
    // The extra lines count as siblings, so the corner connector goes to the real last line. Two
    // children plus left-out entries make 3: neither child is last, the "more" line is.
    const size_t count = children.size() + (node.moreEntries > 0 ? 1 : 0) + (reading ? 1 : 0);
    size_t i = 0;
    for (TreeNode *child : children) {
        const bool last = ++i == count;
        out.push_back(Row{Row::Kind::node, child, prefix, last});
        if (child->hasChildren() && !collapsed_.contains(child->path))
            flatten(*child, prefix + (last ? kLastIndent : kIndent), out);
    }
    // The row's node is the folder whose entries are missing, not an entry; the row's kind tells
    // them apart.
    if (node.moreEntries > 0) out.push_back(Row{Row::Kind::more, const_cast<TreeNode *>(&node), prefix, ++i == count});
    if (reading) out.push_back(Row{Row::Kind::reading, const_cast<TreeNode *>(&node), prefix, true});
}

// Compares the new lines with the shown ones from both ends and replaces the middle. With A, B, C
// shown, opening B to reveal x and y gives head 2 and tail 1, so nothing is removed and rows 2 to
// 3 are inserted.
void PathTreeModel::relayout() {
    std::vector<Row> next;
    next.reserve(rows_.size());
    flatten(*root_, QString(), next);
    // Only the rows between an unchanged head and an unchanged tail differ.
    size_t head = 0;
    while (head < rows_.size() && head < next.size() && rows_[head].sameLine(next[head])) ++head;
    // Limited to what the head left over, so no row is counted twice and neither middle can become
    // negative.
    size_t tail = 0;
    while (tail < rows_.size() - head && tail < next.size() - head &&
           rows_[rows_.size() - 1 - tail].sameLine(next[next.size() - 1 - tail]))
        ++tail;
    const int oldMid = int(rows_.size() - head - tail);
    const int newMid = int(next.size() - head - tail);
    // Removal comes first and each change of rows_ sits inside its own begin/end pair, so
    // rowCount() agrees with what the views were told at every point. The last row passed is
    // inclusive, hence the -1.
    if (oldMid > 0) {
        beginRemoveRows(QModelIndex(), int(head), int(head) + oldMid - 1);
        rows_.erase(rows_.begin() + qsizetype(head), rows_.begin() + qsizetype(head) + oldMid);
        endRemoveRows();
    }
    if (newMid > 0) {
        beginInsertRows(QModelIndex(), int(head), int(head) + newMid - 1);
        rows_.insert(rows_.begin() + qsizetype(head), next.begin() + qsizetype(head),
                     next.begin() + qsizetype(head) + newMid);
        endInsertRows();
    }
    // Unchanged lines may still change their fold mark.
    if (!rows_.empty()) emit dataChanged(index(0), index(int(rows_.size()) - 1), {ExpandedRole, TappableRole});
}

void PathTreeModel::toggle(const QString &path) {
    const int row = rowOf(path);
    if (row >= 0) toggleRow(row);
}

// remove() returns true if the folder was folded, so one call both tests and unfolds. The node is
// fetched before relayout(), which rewrites rows_. Folding during a read does not stop it, and
// unfolding again starts no second one, since the listing is no longer unread.
void PathTreeModel::toggleRow(int row) {
    if (!isTappable(row)) return;
    TreeNode *node = rows_[size_t(row)].node;
    if (collapsed_.remove(node->path)) {
        if (node->listing == TreeNode::Listing::unread) startReading(node);
    } else {
        collapsed_.insert(node->path);
    }
    relayout();
}

void PathTreeModel::startReading(TreeNode *node) {
    node->listing = TreeNode::Listing::reading;
    auto *reader = new FolderReader(node->path, TreeNode::kMaxEntries, this);
    readers_.push_back(reader);
    const QString path = node->path;
    // The node lives as long as the tree; a new tree deletes this reader first.
    connect(reader, &FolderReader::finished, this,
            [this, node, reader, path](const QList<FolderReader::Entry> &entries, qint64 more) {
                // Taken out before folderRead is emitted, so a listener that asks readsRunning()
                // no longer counts this read.
                readers_.erase(std::remove(readers_.begin(), readers_.end(), QPointer<FolderReader>(reader)),
                               readers_.end());
                // Deferred because the reader is still inside its own signal, and entries refers
                // to a list that it owns.
                reader->deleteLater();
                applyRead(node, entries, more);
                emit folderRead(path);
            });
    reader->start();
}

// Merges the listing into the folder. Subfolders are marked unread, so a listing goes one level
// deep and each of them is read when it is unfolded itself.
void PathTreeModel::applyRead(TreeNode *node, const QList<FolderReader::Entry> &entries, qint64 more) {
    for (const FolderReader::Entry &e : entries) {
        // A child already in the tree keeps its node and everything below it. If a is there and
        // the listing holds a and b, only b is added.
        if (node->child(e.name)) continue;
        auto child = std::make_unique<TreeNode>(e.name, e.path, e.isDirectory);
        if (e.isDirectory) {
            child->listing = TreeNode::Listing::unread;
            child->hasEntries = e.hasEntries;
            // Folders found inside start folded.
            if (e.hasEntries) collapsed_.insert(e.path);
        }
        node->addChild(std::move(child));
    }
    node->moreEntries = more;
    node->listing = TreeNode::Listing::read;
    // From here on the flag follows the children really held, whatever was assumed before the
    // read.
    node->hasEntries = !node->children().empty();
    relayout();
}

// The row must be in range; nothing here checks it.
QString PathTreeModel::rowText(int row) const {
    const Row &r = rows_[size_t(row)];
    const QString connector = r.last ? kLastConnector : kConnector;
    switch (r.kind) {
    case Row::Kind::more: return r.prefix + connector + kMoreText;
    case Row::Kind::reading: return r.prefix + connector + kReadingText;
    case Row::Kind::node: break;
    }
    const bool folder = r.node->isDirectory || r.node->hasChildren();
    // The file system's root is named "/" already: marked again it would read "//".
    const bool marked = folder && !r.node->name.endsWith(QLatin1Char('/'));
    return r.prefix + connector + r.node->name + (marked ? QStringLiteral("/") : QString());
}

// Also the range check for callers: -1 or a row past the end is simply not tappable.
bool PathTreeModel::isTappable(int row) const {
    if (row < 0 || row >= int(rows_.size())) return false;
    const Row &r = rows_[size_t(row)];
    return r.kind == Row::Kind::node && r.node->hasChildren();
}

// Needs a valid row. It tests only that the path is not in collapsed_, so a file missing from that
// set counts as expanded; ask isTappable() as well where the fold matters.
bool PathTreeModel::isExpanded(int row) const {
    const Row &r = rows_[size_t(row)];
    return r.kind == Row::Kind::node && !collapsed_.contains(r.node->path);
}

// Searches the shown rows only, so a path inside a folded folder gives -1 and toggle() does
// nothing for it.
int PathTreeModel::rowOf(const QString &path) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].kind == Row::Kind::node && rows_[i].node->path == path) return int(i);
    return -1;
}

// A flat list: rows have no rows below them, whatever their depth in the tree.
int PathTreeModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant PathTreeModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return QVariant();
    const int row = index.row();
    const Row &r = rows_[size_t(row)];
    switch (role) {
    case Qt::DisplayRole:
    case TextRole: return rowText(row);
    // Speaks the path and state instead of the line drawing, for example "/home/src, folder,
    // collapsed". A node without a path is spoken by its name.
    case Qt::AccessibleTextRole: {
        if (r.kind == Row::Kind::more) return QStringLiteral("more entries not shown");
        if (r.kind == Row::Kind::reading) return kReadingText;
        QString text = r.node->path.isEmpty() ? r.node->name : r.node->path;
        if (r.node->isDirectory || r.node->hasChildren()) text += QStringLiteral(", folder");
        if (isTappable(row)) text += isExpanded(row) ? QStringLiteral(", expanded") : QStringLiteral(", collapsed");
        return text;
    }
    case PrefixRole: return r.prefix;
    case ConnectorRole: return r.last ? kLastConnector : kConnector;
    case NameRole:
        return r.kind == Row::Kind::node ? r.node->name : (r.kind == Row::Kind::more ? kMoreText : kReadingText);
    case IsFolderRole: return r.kind == Row::Kind::node && (r.node->isDirectory || r.node->hasChildren());
    case ExpandedRole: return isExpanded(row);
    case TappableRole: return isTappable(row);
    case PathRole: return r.kind == Row::Kind::node ? r.node->path : QString();
    default: return QVariant();
    }
}
