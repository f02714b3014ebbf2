/*
 * Switches one page between a placeholder card and the chain content, a block strip above a table
 * of recent activity. The constructor builds the placeholder as page 0 of a stacked layout, and
 * the first refresh() that finds an overview calls makeContent() to add page 1. Later refreshes
 * write into those same widgets, and go back to page 0 without deleting them if the model has no
 * overview.
 */
#include "ui/pages/chainexplorer/ChainBody.h"

#include "core/utils/Async.h"
#include "ui/pages/chainexplorer/ExplorerModel.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskTable.h"

#include <QStackedLayout>
#include <QVBoxLayout>

using namespace explorer::v1;

ChainBody::ChainBody(ExplorerModel &model, Actions actions, QWidget *parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("explorerChainBody"));
    stack_ = new QStackedLayout(this);
    VeskCardOptions p;
    p.title = QStringLiteral("Explorer");
    p.subtitle = QStringLiteral("Reading the chain");
    auto *placeholderBox = new QWidget;
    auto *pl = new QVBoxLayout(placeholderBox);
    pl->setContentsMargins(0, 0, 0, 0);
    // Shown by the stack while still empty: showing lays a widget out at
    // once, and the card is laid out when the page shows, at its width.
    stack_->addWidget(placeholderBox);
    placeholder_ = new VeskCard(new QWidget, p);
    placeholder_->setObjectName(QStringLiteral("explorerPlaceholder"));
    pl->addWidget(placeholder_);
    pl->addStretch(1);
}

// Runs once, guarded by content_ in refresh(). Adding content_ to the stack second gives it index
// 1, which refresh() relies on.
void ChainBody::makeContent() {
    const Actions &actions = actions_;
    content_ = new QWidget;
    auto *cl = new QVBoxLayout(content_);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(12);
    ExplorerModel *m = &model_;
    BlockStrip::Actions strip;
    // The callback holds its own copy of open and tests it, since calling an empty std::function
    // throws.
    strip.openBlock = [open = actions.open](const QString &hash) {
        if (open) open(ExplorerTarget::block(hash));
    };
    strip.openParentBlock = actions.openParentBlock;
    strip.nearEnd = [m] { detach(m->loadOlderBlocks(), QStringLiteral("older blocks")); };
    strip_ = new BlockStrip(model_, strip);
    strip_->setObjectName(QStringLiteral("explorerStrip"));
    strip_->setAccessibleName(QStringLiteral("Blocks"));
    cl->addWidget(strip_);

    RecentActivityTableModel::Actions rows;
    rows.open = [open = actions.open](const Activity &a) {
        if (!open) return;
        // A deposit target is built from the whole activity, any other kind from its id alone.
        if (a.kind() == KIND_DEPOSIT) open(ExplorerTarget::deposit(a));
        else open(ExplorerTarget::transaction(QString::fromStdString(a.id())));
    };
    rows.viewOnParentChain = actions.openParentTx;
    rows.parentExplorerName = actions.parentExplorerName;
    rows_ = new RecentActivityTableModel(rows, this);
    VeskTableOptions t;
    t.emptyMessage = QStringLiteral("No transactions yet");
    t.fitToView = true;
    recent_ = new VeskTable(rows_, t);
    recent_->setObjectName(QStringLiteral("explorerRecent"));
    recent_->setAccessibleName(QStringLiteral("Recent transactions"));
    recent_->setOnRowTap([this](const QString &id) { rows_->openRow(id); });
    VeskCardOptions rc;
    rc.title = QStringLiteral("Recent transactions");
    recentCard_ = new VeskCard(recent_, rc);
    recentCard_->setObjectName(QStringLiteral("explorerRecentCard"));
    cl->addWidget(recentCard_, 1);
    cl->addStretch(0);
    stack_->addWidget(content_);
    // setWide() may have run before the card existed and then merely stored its value; this
    // applies it.
    applyWide();
}

void ChainBody::setWide(bool wide) {
    wide_ = wide;
    applyWide();
}

void ChainBody::applyWide() {
    if (!recentCard_) return;
    if (wide_) {
        // Undo the narrow layout's fixed height, size policy included.
        recentCard_->setMinimumHeight(200);
        recentCard_->setMaximumHeight(QWIDGETSIZE_MAX);
        recentCard_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        // Sets minimum and maximum height both to 360, which is why the wide branch has to reset
        // the two.
        recentCard_->setFixedHeight(kNarrowTableHeight);
    }
}

// Writes the model's state into the page. The selection is set after the rows are replaced, so
// that it applies to the new ones.
void ChainBody::refresh(std::optional<QString> selectedId) {
    const auto &overview = model_.overview();
    if (!overview) {
        placeholder_->setSubtitle(model_.error().value_or(QStringLiteral("Reading the chain")));
        stack_->setCurrentIndex(0);
        return;
    }
    if (!content_) makeContent();
    strip_->refresh();
    rows_->setActivities(overview->recent());
    // Counts rows not yet confirmed: 20 activities with 3 unconfirmed give "Latest 20 · 3
    // unconfirmed".
    int unconfirmed = 0;
    for (const Activity &a : overview->recent()) unconfirmed += a.confirmed() ? 0 : 1;
    recentCard_->setSubtitle(QStringLiteral("Latest ") + QString::number(overview->recent_size()) +
                             QStringLiteral(" · ") + QString::number(unconfirmed) + QStringLiteral(" unconfirmed"));
    recent_->setSelectedRowId(selectedId);
    // Shown once written: the first overview's blocks and rows are laid out
    // in the one pass that shows them.
    stack_->setCurrentIndex(1);
}
