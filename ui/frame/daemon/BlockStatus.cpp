/*
 * Turns one SyncInfo into widgets in the constructor, the first matching form winning: mainchain
 * phase, labelled rows, plain height, single bar. BlockStatus keeps no pointers to them, so new
 * figures mean a new widget, except during a phase, whose MainchainSyncStatus child
 * DaemonConnectionCard finds and updates in place. tooltipText serves the last two forms.
 */
#include "ui/frame/daemon/BlockStatus.h"

#include "core/formats/BitcoinFormatting.h"
#include "ui/frame/daemon/DaemonCardRules.h"
#include "ui/frame/daemon/MainchainSyncStatus.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/loaders/ProgressBar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace orchestrator::v1;

QString BlockStatus::tooltipText(const QString &name, const SyncInfo &info) {
    return name + QStringLiteral("\nCurrent height ") +
           formatWithThousandSpacers(DaemonCardRules::formatProgress(info.blocks)) +
           QStringLiteral("\nHeader height ") +
           formatWithThousandSpacers(DaemonCardRules::formatProgress(info.headers));
}

BlockStatus::BlockStatus(const QString &name, const SyncInfo &info, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("blockStatus"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // A set phase wins over the block counts; returning here leaves out the bars and the tooltip.
    if (info.mainchainSyncPhase != MAINCHAIN_SYNC_PHASE_UNSPECIFIED) {
        col->addWidget(new MainchainSyncStatus(info, false));
        return;
    }
    const QList<SyncRow> rows = DaemonCardRules::rowsFor(info);
    if (rows.size() > 1) {
        for (const SyncRow &r : rows) {
            auto *line = new QHBoxLayout;
            line->setSpacing(0);
            auto *label = VeskText::secondary12(r.label);
            // 56 for the label and 350 for the bar make 406, inside the 414 DaemonConnectionCard
            // gives a block of two rows.
            label->setFixedWidth(56);
            line->addWidget(label);
            auto *bar = new ProgressBar(r.current, r.total);
            bar->setFixedWidth(350);
            line->addWidget(bar);
            line->addStretch(1);
            col->addLayout(line);
        }
        return;
    }
    setToolTip(tooltipText(name, info));
    if (info.isSynced()) {
        col->addWidget(
            VeskText::secondary12(DaemonCardRules::formatProgress(info.blocks) + QStringLiteral(" sync height")));
        return;
    }
    auto *bar = new ProgressBar(info.blocks, info.headers);
    bar->setAccessibleName(name);
    col->addWidget(bar);
}
