/*
 * Builds the explorer's side panels and the escrow column from protobuf answers. A panel function
 * fills a PanelBody from top to bottom, then hands it to panel(), which adds the closing stretch,
 * the close callback and the menu. Lists are described by ExplorerRowSource callbacks that hold a
 * shared copy of the answer, since they run after the builder has returned. Taps lead back out
 * through the callbacks of ExplorerPanelContext, copied into the lambdas. A panel keeps the answer
 * it was built with; of the texts set here, only a deposit's age is refreshed later.
 */
#include "ui/pages/chainexplorer/ExplorerPanels.h"

#include "core/providers/settings/FormatterProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "ui/pages/chainexplorer/ExplorerBroadcast.h"
#include "ui/pages/chainexplorer/ExplorerFormat.h"
#include "ui/pages/chainexplorer/ExplorerModel.h"
#include "ui/pages/chainexplorer/ExplorerRowList.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/components/VeskStatusPill.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskDetailGroup.h"
#include "ui/widgets/containers/VeskDetailHeading.h"
#include "ui/widgets/containers/VeskDetailLine.h"
#include "ui/widgets/containers/VeskEndValueLayout.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskSidePanel.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/loaders/LoadingIndicator.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace explorer::v1;
using ExplorerFormat::amount;
using ExplorerFormat::shorten;
using ExplorerFormat::text;

namespace {

// Only points at the widget and its layout and deletes neither, so the widget outlives this local
// and has to be passed on through panel().
class PanelBody {
public:
    PanelBody() : widget(new QWidget), layout(new QVBoxLayout(widget)) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
    }
    void add(QWidget *w) { layout->addWidget(w); }
    // Must stay declared before `layout`: members are initialised in this order, and the layout is
    // constructed on the widget.
    QWidget *widget;
    QVBoxLayout *layout;
};

// Call it last: a widget added to the body afterwards would land below the stretch. A panel
// without a menu, such as "Reading", passes an empty builder.
VeskSidePanel *panel(const QString &title, PanelBody &body, const ExplorerPanelContext &c,
                     VeskRowMenuButton::ItemsBuilder menu = {}) {
    // Takes up the spare height, so that the rows stay together at the top of a tall panel.
    body.layout->addStretch(1);
    auto *p = new VeskSidePanel(title, body.widget, c.close, std::move(menu));
    p->setObjectName(QStringLiteral("explorerPanel"));
    p->setAccessibleName(title);
    return p;
}

// Label and value are captured by copy, because the builder runs when the menu asks for its items,
// when the answer they came from may be gone. Each run makes a new item.
VeskRowMenuButton::ItemsBuilder copyItem(const QString &label, const QString &value) {
    return [label, value]() -> QList<VeskMenuEntity *> {
        return {VeskMenuItem::text(label, [value] { VeskClipboard::instance().setText(value); })};
    };
}

QWidget *panelAmount(const QString &value, const QString &caption) {
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    VeskTextView *v = VeskText::primary24(value);
    v->setObjectName(QStringLiteral("explorerPanelAmount"));
    l->addWidget(v);
    l->addWidget(VeskText::secondary15(caption));
    return box;
}

// Shows the id in full: the ellipsis is off here, while the rows and detail lines shorten theirs.
QWidget *panelId(const QString &id) {
    VeskTextOptions o;
    o.ellipsis = false;
    VeskTextView *v = VeskText::secondary12(id, o);
    v->setObjectName(QStringLiteral("explorerPanelId"));
    return v;
}

// Puts the pill in a row of its own with a stretch behind it, so that it keeps its own width at
// the left instead of being drawn across the panel.
QWidget *pill(const QString &label, VeskStatusTone tone) {
    auto *p = new VeskStatusPill(label, tone);
    p->setObjectName(QStringLiteral("explorerPanelPill"));
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(p);
    l->addStretch(1);
    return row;
}

// The height counts only for a confirmed item: true with 120 gives "Block 120", while false gives
// "Unconfirmed" whatever the height says.
QWidget *confirmationPill(bool confirmed, quint32 height) {
    return confirmed ? pill(QStringLiteral("Block ") + QString::number(height), VeskStatusTone::success)
                     : pill(QStringLiteral("Unconfirmed"), VeskStatusTone::warning);
}

// A line whose value may be cut on the label's line (an id).
VeskDetailLine *cutLine(const QString &label, const QString &value, std::function<void()> onTap = {}) {
    auto *l = new VeskDetailLine(label, value, std::move(onTap));
    // The name follows the label, so "Fees" becomes "detail:Fees"; rewording a label changes the
    // object name with it.
    l->setObjectName(QStringLiteral("detail:") + label);
    return l;
}

// A line whose value (an amount, a count, an age) reads whole, below its
// label where the two do not share the line.
VeskDetailLine *line(const QString &label, const QString &value, std::function<void()> onTap = {}) {
    VeskDetailLine *l = cutLine(label, value, std::move(onTap));
    l->keepValueWhole();
    return l;
}

// A line whose value is an id, shortened to its two ends: cut once in its
// middle where even that does not fit, its whole id in the tooltip.
VeskDetailLine *idLine(const QString &label, const QString &whole, std::function<void()> onTap = {}) {
    VeskDetailLine *l = cutLine(label, shorten(whole), std::move(onTap));
    l->valueView()->showAsId(whole);
    return l;
}

QWidget *group(const QList<QWidget *> &children) { return new VeskDetailGroup(children); }

// `name` serves as both object name and accessible name. The lists without headers pass
// std::nullopt for `firstWidth` in place of the default 136.
ExplorerRowList *rowList(QStringList headers, ExplorerRowSource rows, const QString &empty, const QString &name,
                         std::optional<int> firstWidth = 136) {
    auto *list = new ExplorerRowList(std::move(headers), std::move(rows), empty, firstWidth);
    list->setObjectName(name);
    list->setAccessibleName(name);
    return list;
}

// Copies just the `open` callback out of the context, not the whole struct. A context without one
// still gives a callable action, which then does nothing when tapped.
std::function<void()> opener(const ExplorerPanelContext &c, ExplorerTargetPtr target) {
    return [open = c.open, target] {
        if (open) open(target);
    };
}

} // namespace

namespace ExplorerPanels {

// Shows the block's own figures first, then its bid and parent block, then two lists split from
// the answer's activity. The numbers in the headings come from the block's counters, the rows from
// the activity entries; nothing here compares the two.
VeskSidePanel *block(const GetBlockResponse &answer, const ExplorerPanelContext &c) {
    const Block &b = answer.block();
    PanelBody body;
    body.add(panelId(text(b.hash())));
    // An empty age means there is nothing to show, and the pill is left out rather than drawn
    // blank.
    if (const QString age = ExplorerFormat::age(b.block_time()); !age.isEmpty())
        body.add(pill(age, VeskStatusTone::success));
    body.add(new VeskDetailHeading(QStringLiteral("Details")));
    QList<QWidget *> details{line(QStringLiteral("Transactions"), QString::number(b.tx_count())),
                             line(QStringLiteral("Deposits"), QString::number(b.deposit_count())),
                             line(QStringLiteral("Value"), amount(b.value_sats()))};
    if (b.deposit_count() != 0) details << line(QStringLiteral("Deposited"), amount(b.deposit_value_sats()));
    // A size of 0 reads as a dash, since a protobuf number that was never set also reads as 0.
    details << line(QStringLiteral("Transaction bytes"),
                    b.size_bytes() == 0 ? QStringLiteral("—") : QString::number(b.size_bytes()));
    // The flag tells a fee total of 0 from an unknown one: known fees of 0 sats still get their
    // line, unknown ones get none.
    if (b.fees_known()) details << line(QStringLiteral("Fees"), amount(b.fees_sats()));
    details << idLine(QStringLiteral("Merkle root"), text(b.merkle_root()));
    body.add(group(details));

    body.add(
        new VeskDetailHeading(QStringLiteral("Blind merge mine"),
                              b.has_bid() ? QString() : QStringLiteral("This install reads no bid for the block")));
    // Never ends up empty: with or without a bid, one of the branches below adds a "Parent block"
    // line, so the group has at least that.
    QList<QWidget *> bmm;
    if (b.has_bid()) {
        const Bid &bid = b.bid();
        bmm << line(QStringLiteral("Winning bid"), amount(bid.sats()));
        // The line reads as a height but opens by hash, which is captured as a converted copy
        // because `b` belongs to the caller's answer.
        bmm << line(QStringLiteral("Bid block"), QString::number(bid.block_height()),
                    [c, h = text(bid.block_hash())] { c.openParentBlock(h); });
        // Reads as the shortened txid, " : " and the output number. The tap passes on the whole
        // txid alone, without the output number.
        bmm << cutLine(QStringLiteral("Bid outpoint"),
                       shorten(text(bid.txid())) + QStringLiteral(" : ") + QString::number(bid.vout()),
                       [c, t = text(bid.txid())] { c.openParentTx(t); });
    }
    // Three cases: no hash gives "Unknown" without a tap; a hash with a height gives the height; a
    // hash with height 0 gives the shortened hash. The last two both open the parent block by its
    // hash.
    const QString mainHash = text(b.mainchain_hash());
    if (mainHash.isEmpty()) bmm << line(QStringLiteral("Parent block"), QStringLiteral("Unknown"));
    else
        bmm << (b.mainchain_height() != 0
                    ? line(QStringLiteral("Parent block"), QString::number(b.mainchain_height()),
                           [c, mainHash] { c.openParentBlock(mainHash); })
                    : idLine(QStringLiteral("Parent block"), mainHash, [c, mainHash] { c.openParentBlock(mainHash); }));
    // A block that names no predecessor gets no line here, so there is no tap with an empty hash.
    if (!b.prev_hash().empty())
        bmm << idLine(QStringLiteral("Previous block"), text(b.prev_hash()),
                      opener(c, ExplorerTarget::block(text(b.prev_hash()))));
    body.add(group(bmm));

    // The answer is shared by the lists, which format only the rows in view.
    const auto shared = std::make_shared<const GetBlockResponse>(answer);
    // These hold positions in the activity list, not copies of its entries. For the kinds other,
    // deposit, other, `txs` becomes {0, 2} and `deposits` {1}, so row 1 of the transaction list
    // reads activity 2. The order of the answer is kept within each list.
    auto txs = std::make_shared<std::vector<int>>();
    auto deposits = std::make_shared<std::vector<int>>();
    for (int i = 0; i < answer.activity_size(); ++i)
        (answer.activity(i).kind() == KIND_DEPOSIT ? deposits : txs)->push_back(i);
    ExplorerRowSource txRows;
    txRows.count = int(txs->size());
    // Capturing both shared pointers keeps the answer and the positions alive for as long as the
    // list holds this callback.
    txRows.row = [shared, txs](int i) {
        const Activity &a = shared->activity((*txs)[std::size_t(i)]);
        ExplorerRow r;
        // One cell for each of the three headers given to rowList() below; a new column needs a
        // change in both places.
        r.cells = {shorten(text(a.id())), ExplorerFormat::kindLabel(a.kind()), amount(a.value_sats())};
        return r;
    };
    txRows.action = [shared, txs, c](int i) {
        return opener(c, ExplorerTarget::transaction(text(shared->activity((*txs)[std::size_t(i)]).id())));
    };
    ExplorerRowSource depositRows;
    depositRows.count = int(deposits->size());
    depositRows.row = [shared, deposits](int i) {
        const Activity &a = shared->activity((*deposits)[std::size_t(i)]);
        ExplorerRow r;
        r.cells = {shorten(text(a.id())), amount(a.value_sats())};
        if (!a.address().empty()) r.secondLine = shorten(text(a.address()));
        return r;
    };
    // Has to test the same condition as the `secondLine` assignment in `row`: the list learns
    // here, without formatting the row, whether it has a second line.
    depositRows.twoLines = [shared, deposits](int i) {
        return !shared->activity((*deposits)[std::size_t(i)]).address().empty();
    };
    // A deposit target carries the activity itself, as deposit() builds its panel from that, while
    // a transaction target carries only the txid.
    depositRows.action = [shared, deposits, c](int i) {
        return opener(c, ExplorerTarget::deposit(shared->activity((*deposits)[std::size_t(i)])));
    };
    body.add(new VeskDetailHeading(QStringLiteral("Transactions"),
                                   QString::number(b.tx_count()) + QStringLiteral(" in this block")));
    body.add(group(
        {rowList({QStringLiteral("Transaction"), QStringLiteral("Kind"), QStringLiteral("Value")}, std::move(txRows),
                 QStringLiteral("Nothing in this block"), QStringLiteral("Block transactions"))}));
    body.add(new VeskDetailHeading(QStringLiteral("Deposits"),
                                   QString::number(b.deposit_count()) + QStringLiteral(" in this block")));
    body.add(group({rowList({QStringLiteral("Mainchain transaction"), QStringLiteral("Amount")}, std::move(depositRows),
                            QStringLiteral("No deposits yet"), QStringLiteral("Block deposits"))}));
    return panel(QStringLiteral("Block ") + QString::number(b.height()), body, c,
                 copyItem(QStringLiteral("Copy hash"), text(b.hash())));
}

// The action view is made first and the menu refers to it later, so both depend on the same
// `actions` flag: a transaction without actions gets neither the view nor "Copy Signed
// Transaction".
VeskSidePanel *transaction(const Transaction &t, const ExplorerPanelContext &c) {
    PanelBody body;
    const qint64 total = ExplorerFormat::paidOut(t);
    body.add(panelAmount(amount(total), QStringLiteral("Total value")));
    body.add(panelId(text(t.txid())));
    body.add(confirmationPill(t.confirmed(), t.block_height()));
    // The null check must come first, as the model is dereferenced for its chain and again for the
    // action view. Without a model the panel still shows the transaction, but no actions.
    const bool actions = c.model && ExplorerFormat::transactionHasActions(c.model->chain(), t);
    // A QPointer because the menu below keeps it: it turns null once the view is destroyed, where
    // a raw pointer would dangle.
    QPointer<ExplorerTransactionActions> actionsView;
    if (actions) {
        // Made for this transaction alone: another txid gets a new panel and new actions.
        actionsView = new ExplorerTransactionActions(*c.model, t, c.open);
        body.add(actionsView);
    }
    body.add(new VeskDetailHeading(QStringLiteral("Details")));
    body.add(
        group({line(QStringLiteral("Kind"), ExplorerFormat::kindLabel(t.kind())),
               line(QStringLiteral("Size"), QString::number(t.size_bytes()) + QStringLiteral(" bytes")),
               line(QStringLiteral("Fee"), amount(t.fee_sats())), line(QStringLiteral("Total value"), amount(total))}));
    body.add(new VeskDetailHeading(QStringLiteral("Inputs and outputs"),
                                   QString::number(t.inputs_size()) + QStringLiteral(" in · ") +
                                       QString::number(t.outputs_size()) + QStringLiteral(" out")));
    // With neither inputs nor outputs only the heading "0 in · 0 out" stays, and no empty list is
    // built.
    if (t.inputs_size() + t.outputs_size() > 0) {
        const auto shared = std::make_shared<const Transaction>(t);
        // Makes one list of inputs followed by outputs. With 2 inputs and 3 outputs, rows 0 and 1
        // are the inputs, row 2 is output 0 and row 4 is output 2. The spelled-out return type
        // keeps this a reference into `shared`; a deduced one would copy the coin on each call.
        const auto coin = [shared](int i) -> const Coin & {
            return i < shared->inputs_size() ? shared->inputs(i) : shared->outputs(i - shared->inputs_size());
        };
        ExplorerRowSource coins;
        coins.count = t.inputs_size() + t.outputs_size();
        coins.row = [coin](int i) {
            const Coin &k = coin(i);
            ExplorerRow r;
            r.cells = {shorten(text(k.address())), amount(k.value_sats())};
            r.secondaryFirst = true;
            // The withdrawal address is tested first, so a coin that has one and is also of kind
            // "deposit" reads as a withdrawal. A coin with neither has no second line.
            if (!k.main_address().empty())
                r.secondLine = QStringLiteral("Withdrawal to ") + shorten(text(k.main_address())) +
                               QStringLiteral(" · mainchain fee ") + amount(k.main_fee_sats());
            else if (k.outpoint_kind() == "deposit")
                r.secondLine = QStringLiteral("Deposit ") + shorten(text(k.txid()));
            return r;
        };
        // Repeats the two conditions under which `row` sets a second line; change them together,
        // or the list is told of a line that is not there.
        coins.twoLines = [coin](int i) {
            const Coin &k = coin(i);
            return !k.main_address().empty() || k.outpoint_kind() == "deposit";
        };
        // A coin without an address returns an empty function instead of an action that would open
        // an empty address. The return type is spelled out because `{}` gives the lambda nothing
        // to deduce it from.
        coins.action = [coin, c](int i) -> std::function<void()> {
            const Coin &k = coin(i);
            if (k.address().empty()) return {};
            return opener(c, ExplorerTarget::address(text(k.address())));
        };
        body.add(group({rowList({}, std::move(coins), QString(), QStringLiteral("Coins"), std::nullopt)}));
    }
    // Captures the txid as a string of its own, since the builder can run long after `t` is gone.
    VeskRowMenuButton::ItemsBuilder menu = [txid = text(t.txid()), actions, actionsView]() -> QList<VeskMenuEntity *> {
        QList<VeskMenuEntity *> items{
            VeskMenuItem::text(QStringLiteral("Copy TxID"), [txid] { VeskClipboard::instance().setText(txid); })};
        if (actions)
            items << VeskMenuItem::text(QStringLiteral("Copy Signed Transaction"), [actionsView] {
                // Tested at the click, not when the menu is built, as the view may be destroyed in
                // between; the item then does nothing.
                if (actionsView) detach(actionsView->copy(), QStringLiteral("copy signed transaction"));
            });
        return items;
    };
    return panel(QStringLiteral("Transaction"), body, c, std::move(menu));
}

// Works from the activity alone and asks the model for nothing. The lines for address, block and
// age appear only where the activity has them.
VeskSidePanel *deposit(const Activity &a, const ExplorerPanelContext &c) {
    PanelBody body;
    body.add(panelAmount(amount(a.value_sats()), QStringLiteral("Amount")));
    body.add(panelId(text(a.id())));
    body.add(confirmationPill(a.confirmed(), a.block_height()));
    // Opens the parent chain's page, as the id of a deposit is a transaction there and not one of
    // this chain.
    auto *view = new VeskButton(QStringLiteral("View on ") + c.parentExplorerName,
                                VeskButton::sync([c, id = text(a.id())] { c.openParentTx(id); }));
    view->setObjectName(QStringLiteral("explorerViewOnParent"));
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    body.add(view);
    QList<QWidget *> details;
    if (!a.address().empty())
        details << idLine(QStringLiteral("Sidechain address"), text(a.address()),
                          opener(c, ExplorerTarget::address(text(a.address()))));
    // The target gets an empty hash and the height, so this block is looked up by height, unlike
    // the previous-block line in block(). An unconfirmed deposit has no such line.
    if (a.confirmed())
        details << line(QStringLiteral("Block"), QString::number(a.block_height()),
                        opener(c, ExplorerTarget::block(QString(), qint64(a.block_height()))));
    // No age at the start means no line and no timer either, so an age does not appear later in an
    // open panel.
    if (const QString age = ExplorerFormat::age(a.block_time()); !age.isEmpty()) {
        VeskDetailLine *ageLine = line(QStringLiteral("Age"), age);
        // The activity is the one the panel opened with, but its age counts
        // on from the block's time while the panel stays open.
        auto *tick = new Timer(ageLine);
        tick->setInterval(30 * 1000);
        // With `ageLine` as the context object, the connection ends when the line is destroyed, so
        // the captured view is not written to after that. The block time is captured by value,
        // because `a` is only a reference.
        QObject::connect(tick, &Timer::timeout, ageLine, [view = ageLine->valueView(), time = a.block_time()] {
            // If the age comes back empty, the last text stays instead of being blanked.
            if (const QString now = ExplorerFormat::age(time); !now.isEmpty()) view->setText(now);
        });
        tick->start();
        details << ageLine;
    }
    // An unconfirmed deposit with no address and no age leaves the list empty; the heading is then
    // left out together with its group.
    if (!details.isEmpty()) {
        body.add(new VeskDetailHeading(QStringLiteral("Details")));
        body.add(group(details));
    }
    return panel(ExplorerFormat::kindLabel(a.kind()), body, c, copyItem(QStringLiteral("Copy TxID"), text(a.id())));
}

// The large amount is what the address has received in total, not what it holds: the confirmed
// balance stands in the "Summary" heading, in plain sats, and the unconfirmed one in the group
// below.
VeskSidePanel *address(const GetAddressResponse &answer, const ExplorerPanelContext &c) {
    PanelBody body;
    body.add(panelAmount(amount(answer.total_received_sats()), QStringLiteral("Total received")));
    body.add(panelId(text(answer.address())));
    body.add(new VeskDetailHeading(QStringLiteral("Summary"), QString::number(answer.confirmed_balance_sats()) +
                                                                  QStringLiteral(" sats confirmed, over ") +
                                                                  QString::number(answer.confirmed_coin_count()) +
                                                                  QStringLiteral(" coins")));
    body.add(group({line(QStringLiteral("Total received"), amount(answer.total_received_sats())),
                    line(QStringLiteral("Unconfirmed"), amount(answer.unconfirmed_balance_sats())),
                    line(QStringLiteral("Unconfirmed coins"), QString::number(answer.unconfirmed_coin_count())),
                    line(QStringLiteral("Transactions"), QString::number(answer.tx_count()))}));
    // An address without transactions shows no list and no heading, unlike block(), whose lists
    // stay and show a text for the empty case.
    if (answer.transactions_size() > 0) {
        const auto shared = std::make_shared<const GetAddressResponse>(answer);
        ExplorerRowSource rows;
        rows.count = answer.transactions_size();
        rows.row = [shared](int i) {
            const Transaction &t = shared->transactions(i);
            ExplorerRow r;
            // Two cells, the id and a digest of the rest: a transaction with 2 inputs and 3
            // outputs ends in "2 in · 3 out".
            r.cells = {shorten(text(t.txid())), amount(t.fee_sats()) + QStringLiteral(" fee · ") +
                                                    QString::number(t.inputs_size()) + QStringLiteral(" in · ") +
                                                    QString::number(t.outputs_size()) + QStringLiteral(" out")};
            r.boldFirst = true;
            r.secondLine = ExplorerFormat::kindLabel(t.kind()) + QStringLiteral(" · ") +
                           (t.confirmed() ? QStringLiteral("Block ") + QString::number(t.block_height())
                                          : QStringLiteral("Unconfirmed"));
            return r;
        };
        // Constant, because `row` gives each transaction a second line: its kind, then its block
        // or "Unconfirmed".
        rows.twoLines = [](int) { return true; };
        rows.action = [shared, c](int i) -> std::function<void()> {
            const Transaction &t = shared->transactions(i);
            // A deposit's parent-chain transaction is not in this explorer.
            if (t.kind() == KIND_DEPOSIT) return {};
            return opener(c, ExplorerTarget::transaction(text(t.txid())));
        };
        body.add(new VeskDetailHeading(QStringLiteral("Transactions")));
        body.add(
            group({rowList({}, std::move(rows), QString(), QStringLiteral("Address transactions"), std::nullopt)}));
    }
    return panel(QStringLiteral("Address"), body, c, copyItem(QStringLiteral("Copy address"), text(answer.address())));
}

// Holds nothing of the target being read, so it can be shown before there is an answer.
VeskSidePanel *reading(const ExplorerPanelContext &c) {
    PanelBody body;
    auto *spinner = new LoadingIndicator;
    spinner->setFixedSize(24, 24);
    // Goes to the layout directly, because add() has no way to pass the alignment that centres the
    // spinner.
    body.layout->addWidget(spinner, 0, Qt::AlignHCenter);
    return panel(QStringLiteral("Reading"), body, c);
}

VeskSidePanel *notFound(const QString &error, const ExplorerPanelContext &c) {
    PanelBody body;
    body.add(pill(QStringLiteral("Not found"), VeskStatusTone::error));
    VeskTextOptions o;
    // The options leave the colour open; the style's role set below picks the error colour by
    // naming the VeskColor member, not a fixed value.
    o.color = std::nullopt;
    o.ellipsis = false;
    VeskTextView *e = VeskText::primary13(error, o);
    VeskTextStyle s = e->textStyle();
    s.role = &VeskColor::error;
    e->setTextStyle(s);
    e->setObjectName(QStringLiteral("explorerNotFoundError"));
    body.add(e);
    return panel(QStringLiteral("Not found"), body, c);
}

} // namespace ExplorerPanels

namespace ExplorerEscrow {

namespace {
// A detail line of the group whose value is never cut: an amount or an
// outpoint with digits missing reads as another one. Where the label and the
// value do not fit one line, the value goes whole under its label, at the end.
QWidget *wholeLine(const QString &label, const QString &value) {
    auto *row = new QWidget;
    // The same naming as in cutLine(), so a detail line is found by its label whichever of the two
    // made it.
    row->setObjectName(QStringLiteral("detail:") + label);
    VeskTextOptions right;
    right.ellipsis = false;
    right.align = Qt::AlignRight;
    new VeskEndValueLayout(VeskText::secondary13(label), VeskText::primary13(value, right), 12, 2, row);
    return row;
}

// An empty `amountText` gives a card headed by its title alone, and empty `details` one that ends
// after the text line. The treasury and bundle cards use both forms, depending on whether there is
// data.
QWidget *escrowCard(const QString &title, const QString &amountText, const QString &lineText,
                    const QList<QWidget *> &details) {
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    VeskTextOptions bold;
    bold.bold = true;
    VeskTextView *titleView = VeskText::primary15(title, bold);
    if (amountText.isEmpty()) {
        l->addWidget(titleView);
    } else {
        // A column too narrow for both puts the amount whole on its own line.
        auto *head = new QWidget;
        head->setObjectName(QStringLiteral("escrowHead"));
        // Starts as a copy of the title's look, so the amount stays bold like the title while its
        // ellipsis and alignment differ.
        VeskTextOptions amountLook = bold;
        amountLook.ellipsis = false;
        // An amount wider than the card breaks before its unit, which stays at the end.
        amountLook.align = Qt::AlignRight;
        new VeskEndValueLayout(titleView, VeskText::primary15(amountText, amountLook), 4, 4, head);
        l->addWidget(head);
    }
    VeskTextOptions wrap;
    wrap.ellipsis = false;
    VeskTextView *lineView = VeskText::secondary13(lineText, wrap);
    lineView->setObjectName(QStringLiteral("escrowLine"));
    l->addWidget(lineView);
    // The extra gap belongs to the group and is added only with it; otherwise a card without
    // details would end in blank space.
    if (!details.isEmpty()) {
        l->addSpacing(4);
        l->addWidget(group(details));
    }
    auto *card = new VeskCard(box);
    card->setObjectName(QStringLiteral("escrow:") + title);
    card->setAccessibleName(title);
    return card;
}
} // namespace

// Takes its values from the overview once and keeps no link to it, so a changed overview needs a
// new column. Both cards are there in every case; without data they say so in words.
QWidget *column(const GetOverviewResponse &overview) {
    auto *col = new QWidget;
    col->setObjectName(QStringLiteral("explorerEscrow"));
    auto *l = new QVBoxLayout(col);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    // Tests for the message, not for the balance: a treasury holding 0 sats is still shown with
    // its slot and CTIP.
    if (overview.has_treasury()) {
        const Treasury &t = overview.treasury();
        l->addWidget(
            escrowCard(QStringLiteral("Treasury"), BitcoinFormatting::formatSatsWithUnit(t.balance_sats()),
                       QStringLiteral("Slot ") + QString::number(t.slot()) +
                           QStringLiteral(" · activated at mainchain ") + QString::number(t.activation_height()),
                       {wholeLine(QStringLiteral("CTIP"), shorten(text(t.ctip_txid())) + QStringLiteral(" : ") +
                                                              QString::number(t.ctip_vout()))}));
    } else {
        l->addWidget(escrowCard(QStringLiteral("Treasury"), QString(),
                                QStringLiteral("This install reads no mainchain escrow"), {}));
    }
    // Reading an unset message gives protobuf's default instance, not a null, so present() can be
    // asked without a has_ check; it is then false and the card reads "No bundle".
    const WithdrawalBundle &b = overview.pending_bundle();
    if (!b.present()) {
        l->addWidget(escrowCard(QStringLiteral("Pending withdrawals"), QString(), QStringLiteral("No bundle"), {}));
    } else {
        // With 3 withdrawals, a total weight of 1200 and a maximum of 5000, the text line reads "3
        // withdrawals · bundle 1200 / 5000".
        l->addWidget(escrowCard(
            QStringLiteral("Pending withdrawals"), BitcoinFormatting::formatSatsWithUnit(b.total_value_sats()),
            QString::number(b.withdrawals_size()) + QStringLiteral(" withdrawals · bundle ") +
                QString::number(b.total_weight()) + QStringLiteral(" / ") + QString::number(b.max_weight()),
            {wholeLine(QStringLiteral("Total mainchain fees"), amount(b.total_main_fees_sats())),
             wholeLine(QStringLiteral("Height created"), QString::number(b.height_created()))}));
    }
    // Leaves the spare height below the cards, which would otherwise be spread apart in a tall
    // window.
    l->addStretch(1);
    return col;
}

} // namespace ExplorerEscrow
