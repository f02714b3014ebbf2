#pragma once

#include "ui/widgets/reset/FolderReader.h"
#include "ui/widgets/reset/TreeNode.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>
#include <vector>

// The drawn rows of a path tree: the open part of the tree flattened into
// lines with their prefixes and connectors. Folding and unfolding changes
// only the rows below the folder (the rest keep their place, so the current
// row and the scroll position stay). A folder not yet read is read when first
// unfolded, in steps (FolderReader), with a "Reading…" row meanwhile.
class PathTreeModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TextRole = Qt::UserRole + 1, // prefix + connector + name (+ "/" for a folder)
        PrefixRole,
        ConnectorRole,
        NameRole,
        IsFolderRole,
        ExpandedRole,
        TappableRole,
        PathRole,
    };

    static inline const QString kLastConnector = QStringLiteral("\u2514\u2500\u2500 ");
    static inline const QString kConnector = QStringLiteral("\u251C\u2500\u2500 ");
    static inline const QString kLastIndent = QStringLiteral("    ");
    static inline const QString kIndent = QStringLiteral("\u2502   ");
    static inline const QString kMoreText = QStringLiteral("\u2026 more");
    static inline const QString kReadingText = QStringLiteral("Reading\u2026");

    explicit PathTreeModel(QObject *parent = nullptr);
    ~PathTreeModel() override;

    // Builds the tree of the paths at once (no folder is listed) and shows it.
    void setPaths(const QStringList &paths);
    const QStringList &paths() const { return paths_; }
    const TreeNode *root() const { return root_.get(); }
    const QSet<QString> &collapsed() const { return collapsed_; }

    // Folds or unfolds the row's folder; nothing for a row without children.
    void toggle(const QString &path);
    void toggleRow(int row);
    // Folders being read now.
    int readsRunning() const { return int(readers_.size()); }

    struct Row {
        enum class Kind { node, more, reading };
        Kind kind = Kind::node;
        TreeNode *node = nullptr;
        QString prefix;
        bool last = false;
        bool sameLine(const Row &o) const {
            return kind == o.kind && node == o.node && prefix == o.prefix && last == o.last;
        }
    };
    const std::vector<Row> &rows() const { return rows_; }
    QString rowText(int row) const;
    bool isTappable(int row) const;
    bool isExpanded(int row) const;
    int rowOf(const QString &path) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

signals:
    // A folder's entries have been read and are shown.
    void folderRead(const QString &path);

private:
    void flatten(const TreeNode &node, const QString &prefix, std::vector<Row> &out) const;
    void relayout();
    void startReading(TreeNode *node);
    void applyRead(TreeNode *node, const QList<FolderReader::Entry> &entries, qint64 more);

    QStringList paths_;
    std::unique_ptr<TreeNode> root_;
    QSet<QString> collapsed_;
    std::vector<Row> rows_;
    std::vector<QPointer<FolderReader>> readers_;
};
