/*
 * Shows the withdrawals model as a stack of two pages: a placeholder card until there is an
 * answer, then a summary with figures above the table. bind() is given build, which creates the
 * widgets, and refresh, which writes the model's state into them, so build has to run first.
 * setWide may come before or after build and switches the table card between a growing and a fixed
 * height.
 */
#include "ui/pages/chainexplorer/WithdrawalsTab.h"

#include "ui/pages/chainexplorer/ExplorerTables.h"
#include "ui/widgets/components/VeskStat.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskFlowLayout.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHash>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace explorer::v1;

WithdrawalsTab::WithdrawalsTab(bool wide, QWidget *parent)
    : TabPage(QStringLiteral("explorerWithdrawals"), parent), wide_(wide) {
    bind(&WithdrawalsTab::build, &WithdrawalsTab::refresh);
}

QWidget *WithdrawalsTab::build(WithdrawalsModel &) {
    auto *root = new QWidget;
    stack_ = new QStackedLayout(root);
    auto *placeholderBox = new QWidget;
    auto *pl = new QVBoxLayout(placeholderBox);
    pl->setContentsMargins(0, 0, 0, 0);
    VeskCardOptions p;
    p.title = QStringLiteral("Withdrawals");
    p.subtitle = QStringLiteral("Reading the bundle");
    placeholder_ = new VeskCard(new QWidget, p);
    placeholder_->setObjectName(QStringLiteral("withdrawalsPlaceholder"));
    pl->addWidget(placeholder_);
    // Takes up the free height so that the placeholder card stays at the top.
    pl->addStretch(1);
    // This is page 0 and the content added below is page 1. refresh picks them by index, so the
    // order of the two calls matters.
    stack_->addWidget(placeholderBox);

    auto *content = new QWidget;
    auto *cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(12);
    auto *summary = new QWidget;
    auto *sl = new QHBoxLayout(summary);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    VeskTextOptions bold;
    bold.bold = true;
    texts->addWidget(VeskText::primary15(QStringLiteral("The bundle now"), bold));
    summaryLine_ = VeskText::secondary13(QString());
    summaryLine_->setObjectName(QStringLiteral("withdrawalsSummary"));
    texts->addWidget(summaryLine_);
    texts->addStretch(1);
    sl->addLayout(texts, 1);
    stats_ = new QWidget;
    stats_->setObjectName(QStringLiteral("withdrawalsStats"));
    statsLayout_ = new VeskFlowLayout(40, 8, stats_);
    sl->addWidget(stats_, 1);
    auto *summaryCard = new VeskCard(summary);
    summaryCard->setObjectName(QStringLiteral("withdrawalsSummaryCard"));
    cl->addWidget(summaryCard);

    rows_ = new WithdrawalsTableModel(this);
    VeskTableOptions t;
    t.emptyMessage = QStringLiteral("No withdrawals in the bundle");
    t.fitToView = true;
    table_ = new VeskTable(rows_, t);
    table_->setObjectName(QStringLiteral("withdrawalsTable"));
    table_->setAccessibleName(QStringLiteral("In this bundle"));
    VeskCardOptions tc;
    tc.title = QStringLiteral("In this bundle");
    tableCard_ = new VeskCard(table_, tc);
    tableCard_->setObjectName(QStringLiteral("withdrawalsTableCard"));
    cl->addWidget(tableCard_, 1);
    stack_->addWidget(content);
    // Applies the width chosen before the card existed, which setWide could merely store.
    setWide(wide_);
    return root;
}

void WithdrawalsTab::setWide(bool wide) {
    wide_ = wide;
    if (!tableCard_) return;
    if (wide) {
        // Undo the narrow layout's fixed height, size policy included.
        tableCard_->setMinimumHeight(200);
        tableCard_->setMaximumHeight(QWIDGETSIZE_MAX);
        tableCard_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        // Sets minimum and maximum height alike, which is why the wide branch resets both.
        tableCard_->setFixedHeight(kNarrowTableHeight);
    }
}

void WithdrawalsTab::refresh(const WithdrawalsModel &m) {
    // The error is shown only while there is no answer; once a bundle is held, it stays on screen
    // and the error is not read here.
    if (!m.state()) {
        placeholder_->setSubtitle(m.error().value_or(QStringLiteral("Reading the bundle")));
        stack_->setCurrentIndex(0);
        return;
    }
    stack_->setCurrentIndex(1);
    const WithdrawalBundle &b = m.state()->bundle();
    // Three wordings: no bundle, a bundle with a creation height (3 withdrawals, pending since
    // height 120), and one whose height is 0, which the text leaves out.
    if (!b.present()) summaryLine_->setText(QStringLiteral("The chain proposes none"));
    else if (b.height_created() != 0)
        summaryLine_->setText(QString::number(b.withdrawals_size()) +
                              QStringLiteral(" withdrawals, pending since height ") +
                              QString::number(b.height_created()));
    else summaryLine_->setText(QString::number(b.withdrawals_size()) + QStringLiteral(" withdrawals pending"));

    // The figures change in place: a poll that brings the same figures only
    // writes their values; a figure that comes or goes is added or removed.
    std::vector<std::pair<QString, QString>> figures;
    if (b.present()) {
        figures.emplace_back(QStringLiteral("Total amount"),
                             QString::number(b.total_value_sats()) + QStringLiteral(" sats"));
        figures.emplace_back(QStringLiteral("Total mainchain fees"),
                             QString::number(b.total_main_fees_sats()) + QStringLiteral(" sats"));
        figures.emplace_back(QStringLiteral("Bundle weight"), QString::number(b.total_weight()) +
                                                                  QStringLiteral(" / ") +
                                                                  QString::number(b.max_weight()));
    }
    const quint32 failed = m.state()->last_failed_height();
    // Added with or without a bundle, so there is either one figure or four. A height of 0 is
    // shown as a dash.
    figures.emplace_back(QStringLiteral("Last failed bundle"),
                         failed == 0 ? QStringLiteral("—") : QStringLiteral("Height ") + QString::number(failed));
    while (QLayoutItem *item = statsLayout_->takeAt(0)) delete item;
    // The loop above frees the layout's items while the views live on, to be found here by object
    // name. The labels must therefore differ from each other.
    QHash<QString, VeskStat *> old;
    for (VeskStat *s : std::as_const(figureViews_)) old.insert(s->objectName(), s);
    figureViews_.clear();
    for (const auto &[label, value] : figures) {
        VeskStat *s = old.take(QStringLiteral("stat:") + label);
        if (s) {
            s->valueView()->setText(value);
        } else {
            s = new VeskStat(label, value);
            s->setObjectName(QStringLiteral("stat:") + label);
        }
        // Added in the order of figures, so kept and new views fall into place: when a bundle
        // appears, three new views go before the kept "Last failed bundle".
        statsLayout_->addWidget(s);
        s->show();
        figureViews_ << s;
    }
    // What take() left behind has no figure any more. It is hidden at once because deleteLater
    // waits for the event loop, and the view would stay visible until then.
    for (VeskStat *s : std::as_const(old)) {
        s->hide();
        s->deleteLater();
    }

    // Called on each refresh that has an answer, bundle present or not; setBundle decides by
    // itself whether a reset is needed.
    rows_->setBundle(b);
    tableCard_->setSubtitle(QString::number(b.withdrawals_size()) + QStringLiteral(" withdrawals · ") +
                            QString::number(b.total_weight()) + QStringLiteral(" of ") +
                            QString::number(b.max_weight()) + QStringLiteral(" weight"));
}
