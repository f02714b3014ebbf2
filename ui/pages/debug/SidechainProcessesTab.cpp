/*
 * Shows one table row for each binary of the provider, with its name, type, port and status. The
 * constructor builds the table, subscribes to the provider's changed signal and renders once;
 * later signals rebuild the rows, and the row model drops a rebuild that changes nothing. With the
 * panel's actions in the header, a decorator picks a dot's tone by comparing the status texts that
 * render() writes, so the two places must use the same words.
 */
#include "ui/pages/debug/SidechainProcessesTab.h"

#include "core/interfaces/BitcoinConfSource.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/debug/DebugBox.h"
#include "ui/pages/debug/DebugPanel.h"
#include "ui/pages/debug/DebugStatusCell.h"
#include "ui/pages/debug/StringTableModel.h"
#include "ui/widgets/containers/VeskTable.h"

#include <QVBoxLayout>

SidechainProcessesTab::SidechainProcessesTab(QWidget *parent)
    : QWidget(parent), binaries_(locator().get<BinaryProvider>()),
      bitcoinConf_(locator().maybeGet<BitcoinConfSource>()) {
    setObjectName(QStringLiteral("sidechainProcessesTab"));
    rows_ = new StringTableModel(
        {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Port"), QStringLiteral("Status")}, this);
    if (DebugPanel::actionsInHeader(this)) {
        rows_->setDecorate([this](int row, int column, VeskTableCell &cell) {
            // Column 3 is Status. Anything but the two texts named below, "Disconnected" included,
            // gets the error tone.
            if (column != 3) return;
            const QString status = rows_->rows()[row].value(3);
            paintWithDot(cell, status == QLatin1String("Connected")      ? VeskStatusTone::success
                               : status == QLatin1String("Initializing") ? VeskStatusTone::warning
                                                                         : VeskStatusTone::error);
        });
    }
    VeskTableOptions o;
    o.emptyMessage = QStringLiteral("No processes running");
    o.fitToView = true;
    table_ = new VeskTable(rows_, o);
    table_->setObjectName(QStringLiteral("processTable"));
    table_->setAccessibleName(QStringLiteral("Binaries"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // The cast gives both arms of the conditional one type; DebugBox * and VeskTable * do not
    // convert to each other.
    QWidget *content = DebugPanel::actionsInHeader(this) ? static_cast<QWidget *>(new DebugBox(table_)) : table_;
    col->addWidget(new DebugPanel(QStringLiteral("Binaries"), QStringLiteral("Managed by orchestrator"), {}, content));
    // The connection ends with guard_, ahead of the members render() uses, so a late signal cannot
    // reach a half-destroyed tab.
    connect(binaries_.get(), &BinaryProvider::changed, &guard_, [this] { render(); });
    render();
}

void SidechainProcessesTab::render() {
    QList<QStringList> rows;
    for (const BinaryPtr &binary : binaries_->binaries()) {
        // Connected is asked first, so it wins if the provider reports both states.
        const QString status = binaries_->isConnected(*binary)      ? QStringLiteral("Connected")
                               : binaries_->isInitializing(*binary) ? QStringLiteral("Initializing")
                                                                    : QStringLiteral("Disconnected");
        rows.append({binary->name(), QString::fromStdString(orchestrator::v1::BinaryType_Name(binary->type())),
                     QString::number(portOf(*binary)), status});
    }
    rows_->setRows(rows);
}

// Read afresh at each render, so a new RPC port appears with the provider's next changed signal.
qint64 SidechainProcessesTab::portOf(const Binary &binary) const {
    switch (binary.type()) {
    case orchestrator::v1::BINARY_TYPE_CRAVELD: return instancePort();
    case orchestrator::v1::BINARY_TYPE_BITCOIND:
        if (bitcoinConf_) return bitcoinConf_->rpcPort();
        break;
    default: break;
    }
    return binary.port();
}
