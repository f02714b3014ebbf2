/*
 * Builds the page's two dialogs and turns their answers into awaitable results. Each function
 * gathers its values first, then passes a builder closure to VeskDialogs::widgetDialog, and a
 * small coroutine waits for the answer. The closures capture by value because they may run after
 * the function that made them has returned. In manualBid the builder and the button's handler meet
 * through two shared pointers: the builder stores the widgets there and the handler reads them.
 */
#include "ui/pages/bmm/BmmDialogs.h"

#include "ui/pages/bmm/BmmBidsTableModel.h"
#include "ui/pages/bmm/BmmControls.h"
#include "ui/pages/bmm/BmmRules.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskColumn.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QPointer>
#include <algorithm>
#include <memory>

namespace bmm_dialogs {

namespace {

// An invalid QVariant stands for a dialog closed without an amount and becomes nullopt, so callers
// can tell it from a number. The task is taken by value so that it lives in this coroutine's frame
// while it is awaited.
QCoro::Task<std::optional<qint64>> sats(QCoro::Task<QVariant> dialog) {
    const QVariant answer = co_await std::move(dialog);
    if (!answer.isValid()) co_return std::nullopt;
    co_return answer.toLongLong();
}

// Drops the dialog's answer: callers of allBids learn just that it has closed.
QCoro::Task<void> untilClosed(QCoro::Task<QVariant> dialog) { co_await std::move(dialog); }

VeskTextView *secondaryText(const QString &text) {
    VeskTextOptions o;
    auto *view = VeskText::secondary13(text, o);
    return view;
}

} // namespace

QCoro::Task<std::optional<qint64>> manualBid(QWidget *context, qint64 minSats, qint64 worthSats) {
    // The shared_ptr gives each copy of the closures the same slot, and the QPointer in it turns
    // null when the widget is deleted. Capturing a plain pointer here would copy it before the
    // builder has made the widget.
    auto field = std::make_shared<QPointer<VeskTextField>>();
    auto error = std::make_shared<QPointer<VeskTextView>>();
    // Why "Place bid" refuses the text, or none: the dialog stays open, so a
    // mistyped amount never looks like a placed bid, nor does one under the min
    // bid it was filled with, which no miner would take.
    const auto refusal = [minSats](const QString &text) -> std::optional<QString> {
        const std::optional<qint64> bid = bmm_rules::parseBidSats(text);
        if (!bid) return QStringLiteral("Enter a whole number of sats above 0");
        // With a min bid of 1000, "999" is refused here and "1000" passes.
        if (*bid < minSats) return QStringLiteral("A bid must be at least the min bid, %1 sats").arg(minSats);
        return std::nullopt;
    };
    const auto builder = [field, error, minSats, worthSats, refusal]() -> QWidget * {
        VeskTextFieldOptions o;
        o.hintText = QStringLiteral("Bid in sats");
        o.autofocus = true;
        // The refusal shown goes once its cause is mended, without another press.
        o.onChanged = [error, refusal](const QString &text) {
            // An empty optional differs from any text, so a valid amount hides the line. So does a
            // different refusal: with a min bid of 1000, going from "abc" to "5" hides the old
            // message, and the new one waits for the next press.
            if (*error && !(*error)->isHidden() && refusal(text) != (*error)->text()) (*error)->hide();
        };
        auto *input = new VeskTextField(o);
        input->setObjectName(QStringLiteral("manualBidField"));
        input->setAccessibleName(QStringLiteral("Bid in sats"));
        input->setText(QString::number(minSats));
        *field = input;
        auto *line = VeskText::primary12(QString());
        VeskTextStyle s = line->textStyle();
        s.role = &VeskColor::error;
        line->setTextStyle(s);
        line->setObjectName(QStringLiteral("manualBidError"));
        line->hide();
        *error = line;
        QList<QWidget *> children{
            secondaryText(
                QStringLiteral("One bid for the next mainchain block. It costs nothing unless a miner takes it.")),
            input, line};
        // The worth is advice and not a limit: refusal does not look at it, so a bid above it can
        // still be placed. With no positive worth the line is left out.
        if (worthSats > 0) {
            // In the look's orange for text, which reads at 4.5:1 in every look.
            auto *worth = VeskText::primary13(
                QStringLiteral("This block is worth %1 sats. A bid above that loses money.").arg(worthSats));
            VeskTextStyle worthStyle = worth->textStyle();
            worthStyle.role = &VeskColor::orangeText;
            worth->setTextStyle(worthStyle);
            worth->setObjectName(QStringLiteral("manualBidWorth"));
            children << worth;
        }
        VeskFlexOptions col;
        col.spacing = 12;
        col.cross = VeskCrossAlign::stretch;
        col.mainAxisMin = true;
        return new VeskColumn(children, col);
    };
    VeskDialogAction place;
    place.label = QStringLiteral("Place bid");
    place.onPressed = VeskButton::sync([field, error, refusal] {
        // Null before the builder has run or once the field is deleted; there is then nothing to
        // read or close.
        if (!*field) return;
        if (const std::optional<QString> why = refusal((*field)->text())) {
            if (*error) {
                (*error)->setText(*why);
                (*error)->show();
            }
            // Returning before closeOf is what keeps the dialog open.
            return;
        }
        // Dereferencing the parse result is sound because refusal has just parsed the same text
        // and found an amount. The qint64 put in the QVariant here is what sats() reads back.
        VeskDialogRoute::closeOf(*field, QVariant::fromValue(*bmm_rules::parseBidSats((*field)->text())));
    });
    return sats(VeskDialogs::widgetDialog(context, kManualBidTitle, builder, place, 440));
}

QCoro::Task<void> allBids(QWidget *context, bmm::v1::Round round, bool isLight,
                          std::function<void(const QString &rowId)> openTx) {
    // Our bids go in first and the sort is stable, so on equal amounts ours stay above the
    // rivals': ours at 500 and a rival at 500 keep that order.
    std::vector<bmm::v1::Bid> bids(round.our_bids().begin(), round.our_bids().end());
    bids.insert(bids.end(), round.other_bids().begin(), round.other_bids().end());
    std::stable_sort(bids.begin(), bids.end(),
                     [](const bmm::v1::Bid &a, const bmm::v1::Bid &b) { return a.bid_sats() > b.bid_sats(); });
    std::vector<BmmBidsTableModel::Row> rows;
    for (const auto &b : bids) {
        // The tone is derived from the outcome's text, so both must come from the same call.
        const QString outcome = bmm_rules::outcomeOf(b, round);
        rows.push_back({b, {outcome, bmm_rules::outcomeTone(outcome)}});
    }
    const QString note =
        isLight
            ? QStringLiteral("Light mode reads the rival bids from the enforcer, not from a mainchain mempool. A bid "
                             "the enforcer never saw can exist and never appear here.")
            : QStringLiteral("A losing bid never confirms and leaves the mempool, so this is every bid we saw while "
                             "the block was pending \u2014 not proof that it was all of them.");
    const auto builder = [rows, note, openTx]() -> QWidget * {
        auto *text = secondaryText(note);
        text->setObjectName(QStringLiteral("allBidsNote"));
        // Made inside the builder, so each run gets its own model, filled from the captured rows.
        auto *model = new BmmBidsTableModel(BmmBidsTableModel::Kind::pastRound);
        model->setRows(rows);
        VeskTableOptions t;
        t.emptyMessage = QStringLiteral("No bids yet");
        t.fitToView = true;
        auto *table = new VeskTable(model, t);
        // Ties the model's life to the table's; it has no parent until now because the table's
        // constructor needs it first.
        model->setParent(table);
        table->setObjectName(QStringLiteral("allBidsTable"));
        table->setAccessibleName(QStringLiteral("Bids"));
        // The same sum as BmmPage::tableHeightFor, so change both together. With 40 px rows, three
        // bids give 3 * 40 + 42 = 162 px; an empty table gets 100 px to hold its message.
        table->setFixedHeight(rows.empty() ? 100 : int(rows.size()) * VeskTable::kRowHeight + 42);
        table->setOnDoubleTap([openTx](const QString &id) {
            // An empty std::function throws when called, so a caller may pass none and a double
            // tap then does nothing.
            if (openTx) openTx(id);
        });
        VeskFlexOptions col;
        col.spacing = 12;
        col.cross = VeskCrossAlign::stretch;
        col.mainAxisMin = true;
        return new VeskColumn(QList<QWidget *>{text, table}, col);
    };
    return untilClosed(
        VeskDialogs::widgetDialog(context, QStringLiteral("Bids for mainchain block ") + bmm_rules::blockLabel(round),
                                  builder, std::nullopt, 900));
}

} // namespace bmm_dialogs
