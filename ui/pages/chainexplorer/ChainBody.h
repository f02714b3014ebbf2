#pragma once

#include "ui/pages/chainexplorer/BlockStrip.h"
#include "ui/pages/chainexplorer/ExplorerTables.h"
#include "ui/pages/chainexplorer/ExplorerTarget.h"

#include <QWidget>
#include <optional>

class ExplorerModel;
class QStackedLayout;
class VeskCard;
class VeskTable;

// The "Chain" segment: the "Explorer" card until the first overview (with the
// model's error, else "Reading the chain"), then the block strip over the
// recent transactions. The strip and the table are made at the first
// overview, so that opening the page shows its frame in the turn of the
// click; refresh() writes the model's state in.
class ChainBody : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(ExplorerTargetPtr)> open;
        std::function<void(const QString &hash)> openParentBlock;
        std::function<void(const QString &txid)> openParentTx;
        std::function<QString()> parentExplorerName;
    };
    static constexpr int kNarrowTableHeight = 360;

    ChainBody(ExplorerModel &model, Actions actions, QWidget *parent = nullptr);

    void refresh(std::optional<QString> selectedId);
    void setWide(bool wide);

    VeskCard *placeholder() const { return placeholder_; }
    // None before the first overview.
    BlockStrip *strip() const { return strip_; }
    VeskTable *recent() const { return recent_; }
    RecentActivityTableModel *recentRows() const { return rows_; }

private:
    void makeContent();
    void applyWide();

    ExplorerModel &model_;
    const Actions actions_;
    QStackedLayout *stack_;
    VeskCard *placeholder_;
    QWidget *content_ = nullptr;
    BlockStrip *strip_ = nullptr;
    RecentActivityTableModel *rows_ = nullptr;
    VeskTable *recent_ = nullptr;
    VeskCard *recentCard_ = nullptr;
    bool wide_ = true;
};
