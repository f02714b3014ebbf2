#pragma once

#include "explorer/v1/explorer.pb.h"
#include "ui/pages/chainexplorer/ExplorerTarget.h"

#include <QWidget>
#include <functional>

class ExplorerModel;
class VeskSidePanel;

// What the panels need from the explorer: open another target, open a
// parent-chain page, close the panel.
struct ExplorerPanelContext {
    ExplorerModel *model = nullptr;
    std::function<void(ExplorerTargetPtr)> open;
    std::function<void()> close;
    // A parent-chain page of a block hash or a txid on the configured network.
    std::function<void(const QString &hash)> openParentBlock;
    std::function<void(const QString &txid)> openParentTx;
    QString parentExplorerName;
};

// The explorer's detail panels: 380 px side panels with a title, a "More
// actions" menu and a close button, each built once for its answer.
namespace ExplorerPanels {

VeskSidePanel *block(const explorer::v1::GetBlockResponse &answer, const ExplorerPanelContext &context);
VeskSidePanel *transaction(const explorer::v1::Transaction &transaction, const ExplorerPanelContext &context);
VeskSidePanel *deposit(const explorer::v1::Activity &activity, const ExplorerPanelContext &context);
VeskSidePanel *address(const explorer::v1::GetAddressResponse &answer, const ExplorerPanelContext &context);
// "Reading" with a spinner.
VeskSidePanel *reading(const ExplorerPanelContext &context);
// "Not found" with the error text.
VeskSidePanel *notFound(const QString &error, const ExplorerPanelContext &context);

} // namespace ExplorerPanels

// The treasury and pending-withdrawal cards beside the chain view when no
// panel is open.
namespace ExplorerEscrow {
QWidget *column(const explorer::v1::GetOverviewResponse &overview);
} // namespace ExplorerEscrow
