/*
 * Shows a searchable table of registry entries, set up by kind for either the owned ones or all of
 * them. Typing changes the model's search text, and the caller passes the resulting rows to
 * refresh(), which also brings the search field, the selected row and the loading state in line
 * with the model. Choosing a row sends its id to the model to open the details.
 */
#include "app/pages/ridovuvi/VelmoraAssetsCard.h"

#include "app/pages/ridovuvi/RidovuviViewModel.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"

#include <QVBoxLayout>

VelmoraAssetsCard::VelmoraAssetsCard(VelmoraTableModel::Kind kind, RidovuviViewModel &model, QWidget *parent)
    : QWidget(parent), model_(model) {
    const bool mine = kind == VelmoraTableModel::Kind::myAssets;
    setObjectName(mine ? QStringLiteral("myAssetsTab") : QStringLiteral("allAssetsTab"));

    VeskTextFieldOptions s;
    s.hintText = mine ? QStringLiteral("Search your velmoras...") : QStringLiteral("Search velmoras...");
    s.onChanged = [this](const QString &text) { model_.setSearchText(text); };
    search_ = new VeskTextField(s);
    search_->setObjectName(mine ? QStringLiteral("myAssetsSearch") : QStringLiteral("allAssetsSearch"));
    search_->setFixedWidth(240);
    search_->setAccessibleName(s.hintText);

    // The row callbacks hold the model's address, so the model must outlive the table model.
    RidovuviViewModel *m = &model_;
    rows_ = new VelmoraTableModel(
        kind, [m](const QString &hash) { return m->amountOf(hash); },
        [m](const VelmoraEntry &entry) { m->showDetails(entry); }, this);
    table_ = new VeskTable(rows_, {.fitToView = true});
    table_->setObjectName(mine ? QStringLiteral("myAssetsTable") : QStringLiteral("allAssetsTable"));
    table_->setAccessibleName(mine ? QStringLiteral("Your Ridovuvi") : QStringLiteral("All Ridovuvi"));
    table_->setOnSelectedRow([this](const std::optional<QString> &id) {
        // The id is looked up in the rows now in the table, not the whole registry. A cleared
        // selection carries no id and leaves the details as they are.
        if (id) model_.showDetailsById(rows_->rows(), *id);
    });
    skeleton_ = new VeskSkeletonizer(table_, QStringLiteral("Loading velmoras..."), true);

    VeskCardOptions o;
    o.title = mine ? QStringLiteral("Your Ridovuvi") : QStringLiteral("All Ridovuvi");
    o.subtitle = mine ? QStringLiteral("The Ridovuvi your wallet holds")
                      : QStringLiteral("All registered Ridovuvi on the network");
    o.headerAction = search_;
    auto *card = new VeskCard(skeleton_, o);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(card);
}

void VelmoraAssetsCard::refresh(const VelmoraRows &rows) {
    // The search text is shared, so text typed in one card reaches the other's field here; the
    // field already matching is not rewritten.
    if (search_->text() != model_.searchText()) search_->setText(model_.searchText());
    rows_->setRows(rows);
    const std::optional<VelmoraEntry> &selected = model_.selectedEntry();
    // No open details gives an empty id, so closing them in the model also clears the table's
    // selection.
    const std::optional<QString> selectedId = selected ? std::optional<QString>(selected->hash) : std::nullopt;
    if (table_->selectedRowId() != selectedId) table_->setSelectedRowId(selectedId);
    skeleton_->setSkeletonEnabled(!model_.initialized());
}
