/*
 * Turns a SyncInfo into a phase label, a percentage, a bar and a count of blocks against headers.
 * The static functions do the wording and arithmetic; the constructor lays out the full or the
 * compact form once, and setInfo() refills the same widgets on each update. A null counts_ marks
 * the compact form, where the counts go into the tooltip.
 */
#include "ui/frame/daemon/MainchainSyncStatus.h"

#include "ui/frame/daemon/DaemonCardRules.h"
#include "ui/frame/daemon/SyncBar.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>
#include <cmath>

using namespace orchestrator::v1;

namespace {
VeskTextView *statusText(bool primary) {
    VeskTextStyle s = DaemonCardRules::daemonStatusStyle();
    if (primary) s.role = &VeskColor::text;
    auto *t = new VeskTextView(QString(), s);
    return t;
}
} // namespace

QString MainchainSyncStatus::label(MainchainSyncPhase phase) {
    switch (phase) {
    case MAINCHAIN_SYNC_PHASE_HEADERS: return QStringLiteral("Fetching mainchain headers");
    case MAINCHAIN_SYNC_PHASE_WRITING: return QStringLiteral("Writing mainchain headers");
    case MAINCHAIN_SYNC_PHASE_STATE: return QStringLiteral("Syncing mainchain state");
    default: return QStringLiteral("Syncing mainchain");
    }
}

QString MainchainSyncStatus::unit(MainchainSyncPhase phase) {
    switch (phase) {
    case MAINCHAIN_SYNC_PHASE_HEADERS:
    case MAINCHAIN_SYNC_PHASE_WRITING: return QStringLiteral(" headers");
    case MAINCHAIN_SYNC_PHASE_STATE: return QStringLiteral(" blocks");
    default: return QString();
    }
}

double MainchainSyncStatus::fraction(const SyncInfo &info) {
    // Keeps the division from running on zero headers; percentText() then gives "0.0%".
    if (info.headers <= 0) return 0;
    return qBound(0.0, info.blocks / info.headers, 1.0);
}

QString MainchainSyncStatus::percentText(const SyncInfo &info) {
    double percent = 100 * fraction(info);
    // One decimal would round 9,999 of 10,000 (99.99) up to "100.0", so an unfinished sync is held
    // at 99.9.
    if (info.blocks < info.headers) percent = std::min(percent, 99.9);
    return QString::number(percent, 'f', 1) + QStringLiteral("%");
}

QString MainchainSyncStatus::countsText(const SyncInfo &info) {
    // A fixed locale keeps the comma grouping the same whatever the system's language.
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    return en.toString(qint64(info.blocks)) + QStringLiteral(" / ") + en.toString(qint64(info.headers)) +
           unit(info.mainchainSyncPhase);
}

MainchainSyncStatus::MainchainSyncStatus(const SyncInfo &info, bool compact, QWidget *parent)
    : QWidget(parent), compact_(compact), label_(statusText(true)), percent_(statusText(true)), bar_(new SyncBar) {
    setObjectName(QStringLiteral("mainchainSyncStatus"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    if (!compact_) {
        // The label shares its line with the percentage, so it is held to one line and cut when
        // space runs short.
        VeskTextStyle s = label_->textStyle();
        s.ellipsis = true;
        s.maxLines = 1;
        label_->setTextStyle(s);
        auto *top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(label_, 1);
        top->addWidget(percent_);
        col->addLayout(top);
        col->addWidget(bar_);
        counts_ = statusText(false);
        col->addWidget(counts_);
    } else {
        col->addWidget(label_);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(bar_, 1);
        row->addWidget(percent_);
        col->addLayout(row);
    }
    // Must follow the layout branch: before counts_ exists, setInfo() would put the full form's
    // counts in the tooltip.
    setInfo(info);
}

void MainchainSyncStatus::setInfo(const SyncInfo &info) {
    label_->setText(label(info.mainchainSyncPhase));
    percent_->setText(percentText(info));
    // The phase is the bar's key: a new phase grows the fill from zero again, while updates within
    // a phase do not.
    bar_->setFraction(fraction(info), int(info.mainchainSyncPhase));
    if (counts_) counts_->setText(countsText(info));
    else setToolTip(label(info.mainchainSyncPhase) + QStringLiteral("\n") + countsText(info));
}
