// The escrow cards beside the chain view: the amounts and the CTIP read whole
// at every text size in every look, the value under its label where the two
// do not fit one line.
#include "core/providers/settings/FormatterProvider.h"
#include "tests/support/DrawnTexts.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/support/ui/PageShots.h"
#include "ui/pages/chainexplorer/ChainExplorerTab.h"
#include "ui/pages/chainexplorer/ExplorerFormat.h"
#include "ui/pages/chainexplorer/ExplorerPanels.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/core/VeskTextView.h"

#include "explorer/v1/explorer.pb.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace explorer::v1;

// A treasury and a bundle with amounts as long as they come.
GetOverviewResponse fullEscrow() {
    GetOverviewResponse o;
    Treasury *t = o.mutable_treasury();
    t->set_slot(255);
    t->set_balance_sats(2'099'999'997'690'000);
    t->set_ctip_txid("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    t->set_ctip_vout(17);
    t->set_activation_height(4'294'967'295);
    WithdrawalBundle *b = o.mutable_pending_bundle();
    b->set_present(true);
    b->set_height_created(4'294'967'295);
    b->set_total_value_sats(1'999'999'999'999'999);
    b->set_total_main_fees_sats(99'999'999'999'999);
    b->set_total_weight(3960);
    b->set_max_weight(4000);
    for (int i = 0; i < 22; ++i) b->add_withdrawals()->set_value_sats(1000);
    return o;
}

// Every visible text view below `root` that shows exactly `text`.
QList<VeskTextView *> viewsShowing(QWidget *root, const QString &text) {
    QList<VeskTextView *> out;
    for (VeskTextView *v : root->findChildren<VeskTextView *>())
        if (v->isVisibleTo(root) && v->text() == text) out.append(v);
    return out;
}

QRect rectIn(QWidget *w, QWidget *root) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); }

TEST(ExplorerEscrowTest, AmountsAndTheCtipStayWholeAtEveryTextSize) {
    KitLookAndScaleKept kept;
    const GetOverviewResponse overview = fullEscrow();
    const Treasury &t = overview.treasury();
    const WithdrawalBundle &b = overview.pending_bundle();
    // Each value with the label or title it belongs to.
    const struct {
        QString label, value;
    } pairs[] = {
        {QStringLiteral("Treasury"), BitcoinFormatting::formatSatsWithUnit(t.balance_sats())},
        {QStringLiteral("CTIP"), ExplorerFormat::shorten(QString::fromStdString(t.ctip_txid())) +
                                     QStringLiteral(" : ") + QString::number(t.ctip_vout())},
        {QStringLiteral("Pending withdrawals"), BitcoinFormatting::formatSatsWithUnit(b.total_value_sats())},
        {QStringLiteral("Total mainchain fees"), ExplorerFormat::amount(b.total_main_fees_sats())},
        {QStringLiteral("Height created"), QString::number(b.height_created())},
    };
    const qreal scales[] = {1.0, 1.1, 1.25, 1.5, 1.75, 2.0};
    int below = 0; // values that went under their label
    for (const VeskThemeBundle &look : veskThemeBundles()) {
        for (const VeskFontValues font : {VeskFontValues::inter, VeskFontValues::ibmMono}) {
            VeskTheme::application().setData(VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), font, look.style));
            for (const qreal scale : scales) {
                SCOPED_TRACE(look.id().toStdString() + (font == VeskFontValues::inter ? " Inter " : " Plex Mono ") +
                             std::to_string(int(scale * 100)) + " %");
                VeskTheme::application().setTextScale(scale);
                // As wide as the column beside the chain view.
                auto host = std::make_unique<QWidget>();
                auto *l = new QVBoxLayout(host.get());
                l->setContentsMargins(0, 0, 0, 0);
                l->addWidget(ExplorerEscrow::column(overview), 0, Qt::AlignTop);
                host->resize(ChainExplorerTab::kSideWidth, 1400);
                host->show();
                runQueuedEvents();
                if (scale == 1.0 || scale == 2.0)
                    savePageShot(host.get(), look.id() + (font == VeskFontValues::inter ? "-inter-" : "-ibmMono-") +
                                                 QString::number(int(scale * 100)) + "-explorer-escrow");
                for (const auto &p : pairs) {
                    SCOPED_TRACE(p.label.toStdString());
                    const QList<VeskTextView *> values = viewsShowing(host.get(), p.value);
                    const QList<VeskTextView *> labels = viewsShowing(host.get(), p.label);
                    ASSERT_EQ(values.size(), 1) << qPrintable(p.value);
                    ASSERT_GE(labels.size(), 1);
                    VeskTextView *value = values[0];
                    VeskTextView *label = labels[0];
                    EXPECT_FALSE(value->isCut()) << qPrintable(p.value) << " in " << value->width() << " px";
                    EXPECT_FALSE(label->isCut()) << qPrintable(p.label);
                    // What is painted: every word of the value, none broken
                    // (a value wider than the card alone breaks only between
                    // the amount and its unit), each line of it ending at
                    // the end, as the value of a line has it.
                    QStringList drawn;
                    for (const DrawnTexts::Text &d : DrawnTexts::of(value)) {
                        drawn << d.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                        const qreal end = d.at.x() + QFontMetricsF(d.font).horizontalAdvance(d.text.trimmed());
                        EXPECT_NEAR(end, value->width(), 2) << qPrintable(d.text);
                    }
                    EXPECT_EQ(drawn, p.value.split(QLatin1Char(' '), Qt::SkipEmptyParts));
                    const QRect at = rectIn(value, host.get()), labelAt = rectIn(label, host.get());
                    EXPECT_TRUE(QRect(0, 0, ChainExplorerTab::kSideWidth, host->height()).contains(at))
                        << at.x() << ".." << at.right();
                    EXPECT_FALSE(at.intersects(labelAt)) << "the value lies over its label";
                    if (at.top() > labelAt.top()) ++below;
                }
            }
        }
    }
    EXPECT_GT(below, 0) << "no value ever needed a line of its own: the values are too short to test this";
}

} // namespace
