/*
 * Shows a dialog panel about one daemon: an overview, its local paths unless it is remote, and for
 * Bitcoin Core a tab that resets the node to a chosen block. The modal binds a view model through
 * three callbacks: one creates and opens it, one builds the empty widgets, and one writes the
 * model's state into them and may run again and again. Input goes the other way, from menu, field
 * and buttons to the model, partly after a confirmation dialog. While a reset runs, the ways to
 * close the dialog are held shut, because closing would cancel the daemon's stream. Cached keys
 * and counters keep repeated renders from rebuilding unchanged groups or repeating one-time
 * effects.
 */
#include "ui/pages/chainsettings/ChainSettingsModal.h"

#include "core/formats/TextCut.h"
#include "core/interfaces/RPCConnection.h"
#include "core/paths/BinaryPaths.h"
#include "core/utils/Async.h"
#include "core/utils/Logger.h"
#include "ui/pages/chainsettings/ChainSettingsFieldGroup.h"
#include "ui/pages/reset/ResetConfirmationPage.h"
#include "ui/theme/VeskColor.h"
#include "ui/theme/VeskContrast.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/components/VeskStatusDot.h"
#include "ui/widgets/containers/VeskKeepInView.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogActionButton.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/feedback/VeskToast.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/loaders/ProgressBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace orchestrator::v1;

namespace {
constexpr int kMaxWidth = 640;
const QColor kGreen = veskHealthyGreen();
// The text is also the entry's identity: menuItems() lists it, build() colours the entry by it and
// runMenuItem() compares against it, so all three must use this one constant.
const QString kWipe = QStringLiteral("Wipe and reinstall");
const QString kConfigurator = QStringLiteral("Open configurator");

// A fixed colour and a theme role exclude each other here: given a colour, the role is cleared,
// and given a role alone, an earlier fixed colour is dropped. A text can therefore switch between
// the two on later renders without keeping a leftover.
void setRole(VeskTextView *text, VeskColor::Role role, std::optional<QColor> color = std::nullopt) {
    VeskTextStyle s = text->textStyle();
    s.role = color ? nullptr : role;
    s.color = color;
    text->setTextStyle(s);
}

// Both a missing and an invalid time read "N/A"; a valid one is converted to local time before it
// is formatted.
QString timeText(const std::optional<QDateTime> &at) {
    if (!at || !at->isValid()) return QStringLiteral("N/A");
    return at->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A hash of up to 35 characters stays whole. That is twice the 16 passed to the cut plus the three
// dots, so a SHA-256 in hex, at 64 characters, is cut.
QString shortHash(const QString &hash) {
    if (hash.size() <= 35) return hash;
    return cutTextMiddle(hash, 16, u"...");
}

// The text of the "Reset to block <target>?" confirmation.
QWidget *confirmResetCard(const QString &text) {
    auto *body = VeskText::secondary13(text);
    return body;
}

// Returns a list with a single entry. For BINARY_TYPE_BITCOIND it holds four kinds of deletion,
// for a type outside the two named below it holds the wallet as a fifth.
std::vector<SingleDeletion> wipeDeletions(BinaryType type) {
    SingleDeletion d;
    d.set_binary(type);
    for (DeletionType k : {DELETION_TYPE_DATA, DELETION_TYPE_SETTINGS, DELETION_TYPE_LOGS, DELETION_TYPE_SOFTWARE})
        d.add_deletions(k);
    // The node's and the sibling daemon's wallets are kept; a sidechain's go with it.
    if (type != BINARY_TYPE_BITCOIND && type != BINARY_TYPE_DORVANED) d.add_deletions(DELETION_TYPE_WALLET);
    return {d};
}

// A stack as tall as its shown page: QStackedLayout takes the height for a
// width of every page, hidden ones too, so a shorter tab would scroll on into
// the empty room of a taller hidden one (the overview grown with the text).
class ShownPageStack : public QStackedWidget {
public:
    // This has to agree with heightForWidth() below: a layout asks for a height by width only
    // where this returns true, so both answer for the shown page.
    bool hasHeightForWidth() const override {
        const QWidget *shown = currentWidget();
        return shown && shown->hasHeightForWidth();
    }
    int heightForWidth(int width) const override {
        const QWidget *shown = currentWidget();
        return shown ? shown->heightForWidth(width) : QStackedWidget::heightForWidth(width);
    }
};

// Turns whatever the callable throws into an empty string, so that one failing lookup costs a
// single text and not the whole render. Callers cannot tell a failure from a text that is really
// empty.
template <class F>
QString tryText(F &&f) {
    try {
        return f();
    } catch (...) {
        return QString();
    }
}
} // namespace

ChainSettingsModal::ChainSettingsModal(std::shared_ptr<RPCConnection> connection,
                                       std::function<void()> onOpenConfigurator, bool isRemote, QWidget *parent,
                                       UpdateFailed onUpdateFailed)
    : VeskWidget(parent), onOpenConfigurator_(std::move(onOpenConfigurator)),
      onUpdateFailed_(std::move(onUpdateFailed)), isRemote_(isRemote) {
    setObjectName(QStringLiteral("chainSettingsModal"));
    setMaximumWidth(kMaxWidth);
    // The model is made from captured copies of the connection and the remote flag, and open() has
    // run before it is handed over. The other two callbacks capture this, so they may run only
    // while the modal lives.
    builder_ = bindModel<ChainSettingsViewModel>({.build = [this](ChainSettingsViewModel &) { return build(); },
                                                  .render = [this](ChainSettingsViewModel &m) { render(m); },
                                                  .make =
                                                      [connection, isRemote] {
                                                          auto *m = new ChainSettingsViewModel(connection, isRemote);
                                                          m->open();
                                                          return m;
                                                      }},
                                                 this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(16, 16, 16, 16);
    l->addWidget(builder_);
}

namespace {
// Caps a height at 85 % of the surrounding window: in a window 800 high, a wish for 900 becomes
// 680 and a wish for 500 stays 500. A modal that is its own window is not capped, since its limit
// would then depend on its own current height.
int mostHeight(const QWidget *modal, int height) {
    const QWidget *window = modal->window();
    return window && window != modal ? std::min(height, int(window->height() * 0.85)) : height;
}
} // namespace

QSize ChainSettingsModal::sizeHint() const {
    return QSize(kMaxWidth, mostHeight(this, VeskWidget::sizeHint().height()));
}

// Uses the same cap as sizeHint(), so a layout that asks by width cannot get a taller answer. What
// does not fit is reached through the scroll area around the pages.
int ChainSettingsModal::heightForWidth(int width) const { return mostHeight(this, VeskWidget::heightForWidth(width)); }

// The connection and the callbacks are taken by value, so the coroutine's frame keeps them alive
// across the wait for the dialog. A binary() that throws costs just the title, which falls back to
// "Settings".
QCoro::Task<void> ChainSettingsModal::show(QWidget *context, std::shared_ptr<RPCConnection> connection,
                                           std::function<void()> onOpenConfigurator, bool isRemote,
                                           UpdateFailed onUpdateFailed) {
    QString title;
    try {
        title = connection->binary()->name();
    } catch (...) {
        title = QStringLiteral("Settings");
    }
    auto builder = [connection, onOpenConfigurator, isRemote, onUpdateFailed]() -> QWidget * {
        return new ChainSettingsModal(connection, onOpenConfigurator, isRemote, nullptr, onUpdateFailed);
    };
    co_await VeskDialogs::showVeskDialog(context, title, builder);
}

// Creates the widgets with empty texts; render() fills them in. The Chain tab is left out here,
// because render() adds it once the model says that this is Bitcoin Core.
QWidget *ChainSettingsModal::build() {
    auto *root = new QWidget;
    auto *col = new QVBoxLayout(root);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    title_ = VeskText::primary16(QString(), {.bold = true});
    title_->setObjectName(QStringLiteral("chainSettingsTitle"));
    title_->setAccessibleRole(QAccessible::Heading);
    header->addWidget(title_, 1);
    // The entries are drawn from menuItems(), the same list by which render() decides whether the
    // button shows at all. Each entry captures its own text by value and passes it to
    // runMenuItem().
    menu_ = new VeskRowMenuButton(
        [this] {
            QList<VeskMenuEntity *> items;
            for (const QString &text : menuItems()) {
                auto *label = VeskText::primary12(text);
                if (text == kWipe) {
                    setRole(label, &VeskColor::error);
                    label->setToolTip(
                        QStringLiteral("Wipe %1 binary, data, and wallets, then reinstall").arg(tryText([&] {
                            return model().binary()->name();
                        })));
                }
                items.append(new VeskMenuItem(label, [this, text] { runMenuItem(text); }));
            }
            return items;
        },
        true);
    menu_->setMenuName(QStringLiteral("More actions for the daemon"));
    header->addWidget(menu_);
    auto *close = new VeskIconBoxButton(
        VeskSvgAsset::iconClose, [this] { requestClose(); }, QStringLiteral("Close"), 28);
    close->setObjectName(QStringLiteral("chainSettingsClose"));
    close->setAccessibleName(QStringLiteral("Close"));
    header->addWidget(close);
    col->addLayout(header);

    subtitle_ = VeskText::secondary13(QString());
    subtitle_->setObjectName(QStringLiteral("chainSettingsSubtitle"));
    col->addWidget(subtitle_);
    col->addSpacing(12);

    // Names and pages run in parallel: the name at index i belongs to the page at index i in
    // pages_. A new tab must be appended to both in the same order, as render() does for the Chain
    // tab.
    tabNames_ = {QStringLiteral("Overview")};
    if (!isRemote_) tabNames_ << QStringLiteral("Paths");
    pages_ = new ShownPageStack;
    auto *overviewPage = new QWidget;
    overviewBox_ = new QVBoxLayout(overviewPage);
    overviewBox_->setContentsMargins(0, 0, 0, 0);
    overviewBox_->setSpacing(0);
    // This stretch stays the last item for good. renderOverview() inserts its rows before it and,
    // when clearing, stops at the one item left.
    overviewBox_->addStretch(1);
    pages_->addWidget(overviewPage);
    if (!isRemote_) {
        auto *pathsPage = new QWidget;
        pathsBox_ = new QVBoxLayout(pathsPage);
        pathsBox_->setContentsMargins(0, 0, 0, 0);
        pathsBox_->addStretch(1);
        pages_->addWidget(pathsPage);
    }
    tabs_ = new VeskSegments(tabNames_, 0, [this](int i) { selectTab(i); });
    tabs_->setObjectName(QStringLiteral("chainSettingsTabs"));
    tabs_->setKind(VeskSegments::Kind::sections);
    tabs_->setAccessibleName(QStringLiteral("Sections"));
    auto *tabRow = new QHBoxLayout;
    tabRow->addWidget(tabs_);
    tabRow->addStretch(1);
    col->addLayout(tabRow);
    col->addSpacing(12);
    scroll_ = new VeskScrollArea;
    scroll_->setContent(pages_);
    col->addWidget(scroll_, 1);
    // Must come after tabs_, pages_ and tabNames_ are set, as selectTab() uses all three.
    selectTab(selected_);

    update_ = new VeskButton(QStringLiteral("Update"),
                             [this] {
                                 // The modal may be gone by the time the update calls back, so the
                                 // callback holds a guarded pointer and closes the dialog only if
                                 // the modal still exists.
                                 QPointer<ChainSettingsModal> self(this);
                                 return model().handleUpdate(
                                     [self] {
                                         if (self) VeskDialogRoute::closeOf(self);
                                     },
                                     onUpdateFailed_);
                             },
                             {.loadingLabel = QStringLiteral("Updating")});
    update_->setObjectName(QStringLiteral("chainSettingsUpdate"));
    col->addSpacing(16);
    col->addWidget(update_);
    return root;
}

// Builds the tab for Bitcoin Core and sets chain_, which render() then takes as the sign that the
// tab exists. The texts and the visibility of the parts are left to renderChain() and
// renderReset().
QWidget *ChainSettingsModal::buildChainTab() {
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    chain_ = new ChainSettingsFieldGroup;
    chain_->setObjectName(QStringLiteral("chainGroup"));
    // The order of these rows is fixed: renderChain() writes to them by index, 0 for the network,
    // 1 for Core's height and 2 for the enforcer's.
    chain_->addRow(QStringLiteral("Network"), QString());
    chain_->addRow(QStringLiteral("Core height"), QString());
    chain_->addRow(QStringLiteral("Enforcer height"), QString());
    col->addWidget(chain_);
    col->addWidget(VeskText::primary13(QStringLiteral("Reset to Block"), {.bold = true}));
    auto *about = VeskText::secondary12(
        QStringLiteral("Give a height or a block hash. The node moves back to that block, then syncs forward to the "
                       "tip again. The blocks stay on disk, so it downloads nothing."),
        {});
    col->addWidget(about);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    VeskTextFieldOptions field;
    field.hintText = QStringLiteral("Height or block hash");
    field.onChanged = [this](const QString &text) { model().targetEdited(text); };
    // Enter takes the same path as the button, confirmation included. No one awaits the task here,
    // so it is detached under a name, while the button below gets its task returned.
    field.onSubmitted = [this](const QString &) {
        detach(startReset(), QStringLiteral("ChainSettingsModal.startReset"));
    };
    target_ = new VeskTextField(field);
    target_->setObjectName(QStringLiteral("resetTarget"));
    target_->setAccessibleName(QStringLiteral("Height or block hash"));
    row->addWidget(target_, 1);
    resetButton_ = new VeskButton(QStringLiteral("Reset to Block"), [this] { return startReset(); },
                                  {.variant = ButtonVariant::outline});
    resetButton_->setObjectName(QStringLiteral("resetToBlock"));
    row->addWidget(resetButton_, 0, Qt::AlignTop);
    col->addLayout(row);

    resetErrorText_ = VeskText::primary12(QString());
    resetErrorText_->setObjectName(QStringLiteral("resetError"));
    setRole(resetErrorText_, &VeskColor::error);
    col->addWidget(resetErrorText_);

    // One area serves the stages of a reset: the note before it, the steps, bar and message during
    // it, and the message and the enforcer's result after it. renderReset() decides which of them
    // are visible.
    resetArea_ = new QWidget;
    auto *area = new QVBoxLayout(resetArea_);
    area->setContentsMargins(12, 12, 12, 12);
    area->setSpacing(8);
    resetNote_ = VeskText::secondary12(QStringLiteral("A height names the block on the chain this node follows today. "
                                                      "Paste a hash to name one exactly."));
    area->addWidget(resetNote_);
    resetSteps_ = new QWidget;
    auto *steps = new QHBoxLayout(resetSteps_);
    steps->setContentsMargins(0, 0, 0, 0);
    steps->setSpacing(12);
    // Besides adding the dot and its label, it stores the dot in the member passed by address, so
    // that renderReset() can change its tone later.
    auto step = [steps](const QString &label, VeskStatusDot **dot) {
        auto *holder = new QHBoxLayout;
        holder->setSpacing(6);
        *dot = new VeskStatusDot(VeskStatusTone::neutral);
        holder->addWidget(*dot, 0, Qt::AlignVCenter);
        holder->addWidget(VeskText::secondary12(label));
        steps->addLayout(holder);
    };
    step(QStringLiteral("Moves back"), &moveBackDot_);
    step(QStringLiteral("Syncs forward"), &syncForwardDot_);
    steps->addStretch(1);
    area->addWidget(resetSteps_);
    resetBar_ = new ProgressBar(0, 0);
    area->addWidget(resetBar_);
    resetMessage_ = VeskText::secondary12(QString());
    resetMessage_->setObjectName(QStringLiteral("resetMessage"));
    area->addWidget(resetMessage_);
    enforcerResult_ = VeskText::secondary12(QString());
    enforcerResult_->setObjectName(QStringLiteral("enforcerResult"));
    area->addWidget(enforcerResult_);
    col->addWidget(resetArea_);
    col->addStretch(1);
    return page;
}

// Brings an index outside the range to the nearest tab: with three tabs, 5 becomes 2 and -1
// becomes 0. It needs at least one name in tabNames_, and it is also called with an unchanged
// index to refresh the size policies after a page was added.
void ChainSettingsModal::selectTab(int index) {
    selected_ = qBound(0, index, int(tabNames_.size()) - 1);
    tabs_->setSelectedIndex(selected_);
    pages_->setCurrentIndex(selected_);
    // Only the shown tab sizes the pages: a wider hidden one would make the
    // shown one wider than the view, its right end under the scroll bar, and
    // a taller one would scroll it into empty room.
    for (int i = 0; i < pages_->count(); ++i) {
        const auto policy = i == selected_ ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        pages_->widget(i)->setSizePolicy(policy, policy);
    }
}

// The list is empty for a remote daemon without a configurator callback, and render() then hides
// the menu button.
QStringList ChainSettingsModal::menuItems() const {
    QStringList items;
    if (!isRemote_) items << kWipe;
    if (onOpenConfigurator_) items << kConfigurator;
    return items;
}

void ChainSettingsModal::runMenuItem(const QString &text) {
    if (text == kWipe) {
        detach(wipeAndReinstall(), QStringLiteral("ChainSettingsModal.wipeAndReinstall"));
    } else if (text == kConfigurator && onOpenConfigurator_) {
        // A copy, so that what runs after the closing does not depend on a member of the modal
        // being closed.
        const std::function<void()> open = onOpenConfigurator_;
        // Closing would cancel the daemon's reset stream half-way, and the
        // editor opened under this dialog would bring a second one on its
        // way back: it waits for the reset, and the person is told.
        if (model().resetRunning()) {
            showVeskToast(this, QStringLiteral("The configurator can be opened once the reset to a block has ended"));
            return;
        }
        // The focus goes once, to the editor, not first back to this
        // dialog's button on the cards.
        VeskDialogRoute::closeOfThen(this, open);
    }
}

// The type is read before the wait, while the model is certain to be there. After it, the modal
// may have been destroyed, hence the guarded pointer. If the page reports that nothing ran, the
// dialog stays open.
QCoro::Task<void> ChainSettingsModal::wipeAndReinstall() {
    QPointer<ChainSettingsModal> self(this);
    const BinaryType type = model().connection().binaryType();
    const bool ran = co_await ResetConfirmationPage::push(this, wipeDeletions(type), Logger::fromLocator());
    if (ran && self) self->requestClose();
}

// During a reset the call does nothing and says nothing. Escape is held back in keyPressEvent(),
// and render() makes the dialog itself undismissible for the same time.
void ChainSettingsModal::requestClose() {
    // Closing would cancel the daemon's reset stream half-way.
    if (model().resetRunning()) return;
    VeskDialogRoute::closeOf(this);
}

void ChainSettingsModal::keyPressEvent(QKeyEvent *event) {
    // Accepting the event ends its journey here. Passed on, Escape would reach the parent widgets,
    // where it could close the dialog during the reset.
    if (event->key() == Qt::Key_Escape && model().resetRunning()) {
        event->accept();
        return;
    }
    VeskWidget::keyPressEvent(event);
}

// Joins the arguments with a space, a backslash and a line break, the shell's way to continue a
// line. Two arguments thus show on two lines, yet paste into a shell as one command.
QString ChainSettingsModal::argumentsText(const QStringList &args) { return args.join(QStringLiteral(" \\\n")); }

// Runs in three steps: the model checks the target, the person confirms, the model starts the
// reset. The text is read and trimmed once at the start, so " 120 " becomes "120", and the block
// named in the question is the one that gets reset to, whatever the field holds later.
QCoro::Task<void> ChainSettingsModal::startReset() {
    QPointer<ChainSettingsModal> self(this);
    const QString target = target_->text().trimmed();
    if (!model().checkTarget(target)) co_return;
    const QString title = QStringLiteral("Reset to block ") + target + QStringLiteral("?");
    const QString text = QStringLiteral("That block and every block above it leave the active chain, then the node "
                                        "replays them from disk. The blocks stay on disk, so the replay downloads "
                                        "nothing.");
    // The confirm action needs the card to find its dialog, but the card is made only when the
    // body callback runs. Both share this holder: the body fills it, the action reads it, and the
    // guarded pointer inside turns null if the card is destroyed first.
    auto holder = std::make_shared<QPointer<QWidget>>();
    auto body = [text, holder] {
        QWidget *w = confirmResetCard(text);
        *holder = w;
        return w;
    };
    std::optional<VeskDialogAction> confirm = VeskDialogAction{
        QStringLiteral("Confirm"),
        VeskButton::sync([holder] {
            if (*holder) VeskDialogRoute::closeOf(*holder, QVariant(true));
        }),
        ButtonVariant::destructive,
        std::nullopt,
    };
    const QVariant answer = co_await VeskDialogs::widgetDialog(this, title, body, confirm, 440);
    // self comes first because the modal may have gone while the question was open. An answer
    // without a value converts to false, so just the confirm button's explicit true starts the
    // reset.
    if (!self || !answer.toBool()) co_return;
    self->model().runReset(target);
}

// Writes the model's whole state into the widgets and can be repeated at will. If the binary
// cannot be read, b stays null and the title is empty, while the rest is still rendered.
void ChainSettingsModal::render(const ChainSettingsViewModel &m) {
    BinaryPtr b;
    try {
        b = m.binary();
    } catch (...) {}
    title_->setText(b ? b->name() : QString());
    subtitle_->setText(isRemote_ ? m.chainLayerText() + QStringLiteral(" · remote")
                                 : m.chainLayerText() + QStringLiteral(" · 127.0.0.1:") + QString::number(m.port()) +
                                       QStringLiteral(" · version ") + m.shownVersion());
    menu_->setVisible(!menuItems().isEmpty());
    // buildChainTab() sets chain_, so this block runs at most once, even though the test is made
    // on each render.
    if (m.isBitcoinCore() && !chain_) {
        tabNames_ << QStringLiteral("Chain");
        pages_->addWidget(buildChainTab());
        // The selection does not change here. The call gives the new, hidden page the Ignored size
        // policy, so that it does not stretch the page being shown.
        selectTab(selected_);
        // The segments took their names when they were constructed, so a further tab needs a new
        // control. Object name, kind and accessible name are carried over, and the current
        // selection is passed in.
        auto *old = tabs_;
        tabs_ = new VeskSegments(tabNames_, selected_, [this](int i) { selectTab(i); });
        tabs_->setObjectName(old->objectName());
        tabs_->setKind(VeskSegments::Kind::sections);
        tabs_->setAccessibleName(old->accessibleName());
        // The layout hands back the old entry, which it no longer owns.
        delete old->parentWidget()->layout()->replaceWidget(old, tabs_);
        // Out of the layout it would show at its last place until deleted.
        old->hide();
        old->deleteLater();
    }
    renderOverview(m);
    if (!isRemote_) renderPaths(m);
    if (chain_) renderChain(m);
    // The button also stays visible during an update, so its loading state can be seen even if
    // showUpdateButton() has turned false by then.
    update_->setVisible(m.showUpdateButton() || m.isUpdating());
    update_->setLoading(m.isUpdating());
    VeskDialogRoute::setDismissibleOf(this, !m.resetRunning());
}

// Gathers what the tab shows into a key and returns early when that key is unchanged. Without
// this, each render would replace the rows and lose a text the person has just selected. A value
// newly shown in this tab must go into the key as well, or its changes will not appear.
void ChainSettingsModal::renderOverview(const ChainSettingsViewModel &m) {
    BinaryPtr b;
    try {
        b = m.binary();
    } catch (...) {}
    const QString repo = b ? b->repoUrl() : QString();
    // The null character keeps neighbouring values apart: without it, "1.2" followed by "3" would
    // give the same key as "1." followed by "23".
    QString key = m.shownVersion() + QChar(0) + repo;
    QString downloadFile;
    std::optional<QString> hash;
    if (b && !isRemote_) {
        // Looks the file up by network and then by system. If the lookup throws, the text stays
        // empty, and for an empty text the row is left out.
        downloadFile = tryText([&] { return b->effectiveDownload().files.value(m.network()).value(OS::Linux); });
        hash = b->downloadInfo().hash;
        key += QChar(0) + timeText(b->metadata().remoteTimestamp) + QChar(0) +
               timeText(b->metadata().downloadedTimestamp) + QChar(0) + downloadFile + QChar(0) +
               hash.value_or(QStringLiteral("-"));
    }
    if (key == overviewKey_ && overview_) return;
    overviewKey_ = key;
    // Rows come and go with what is known, so the group is made anew.
    while (overviewBox_->count() > 1) {
        QLayoutItem *item = overviewBox_->takeAt(0);
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    overview_ = new ChainSettingsFieldGroup;
    overview_->setObjectName(QStringLiteral("overviewGroup"));
    // Counts the insert position, so that everything lands before the trailing stretch. With a
    // hash, the items run from the group at 0 to the note at 6, and the stretch follows at 7.
    int at = 0;
    if (isRemote_) {
        overview_->addRow(QStringLiteral("Runs on"), QStringLiteral("Remote validator"));
        if (!repo.isEmpty()) overview_->addRow(QStringLiteral("Repository"), repo, true);
        overviewBox_->insertWidget(at++, overview_);
        hashNote_ = nullptr;
        return;
    }
    overview_->addRow(QStringLiteral("Version"), m.shownVersion());
    if (!repo.isEmpty()) overview_->addRow(QStringLiteral("Repository"), repo, true);
    overview_->addRow(QStringLiteral("Latest release at"), b ? timeText(b->metadata().remoteTimestamp) : "N/A");
    overview_->addRow(QStringLiteral("Installed at"), b ? timeText(b->metadata().downloadedTimestamp) : "N/A");
    if (!downloadFile.isEmpty()) overview_->addRow(QStringLiteral("Download file"), downloadFile, true);
    overviewBox_->insertWidget(at++, overview_);
    // A missing hash and an empty one are treated alike: a note takes the place of the whole
    // verification block.
    if (!hash || hash->isEmpty()) {
        overviewBox_->insertSpacing(at++, 16);
        hashNote_ = VeskText::secondary12(QStringLiteral("No hash data available (re-download to verify)"));
        hashNote_->setObjectName(QStringLiteral("hashNote"));
        overviewBox_->insertWidget(at++, hashNote_);
        return;
    }
    overviewBox_->insertSpacing(at++, 16);
    overviewBox_->insertWidget(at++, VeskText::primary12(QStringLiteral("HASH VERIFICATION"), {.bold = true}));
    overviewBox_->insertSpacing(at++, 8);
    auto *group = new ChainSettingsFieldGroup;
    // The row shows the shortened hash; the full one is kept in the tooltip.
    auto *value = new VeskSelectableText(shortHash(*hash));
    value->setObjectName(QStringLiteral("localHash"));
    value->setToolTip(*hash);
    // A selectable text is set in the look's monospace face, and set again in
    // the new one whenever the look or the text size changes.
    value->setAccessibleName(QStringLiteral("Local SHA256"));
    group->addWidgetRow(QStringLiteral("Local SHA256"), value);
    overviewBox_->insertWidget(at++, group);
    overviewBox_->insertSpacing(at++, 8);
    hashNote_ = VeskText::secondary12(QStringLiteral("Not compared \u2014 one of the two hashes is missing."));
    hashNote_->setObjectName(QStringLiteral("hashNote"));
    overviewBox_->insertWidget(at++, hashNote_);
}

// Works by a key like renderOverview(), but replaces a single group. The lookups are wrapped one
// by one, so that a directory that cannot be determined does not empty the others.
void ChainSettingsModal::renderPaths(const ChainSettingsViewModel &m) {
    BinaryPtr b;
    try {
        b = m.binary();
    } catch (...) {}
    QString install;
    if (b && !b->directories().binary.isEmpty()) install = tryText([&] { return rootDir(*b); });
    const QString data = b ? tryText([&] { return datadirNetwork(*b); }) : QString();
    const QString log = b ? tryText([&] { return logPath(*b); }) : QString();
    // The path is sought in order: first the model's, then the one in the binary's metadata, and
    // if both are empty "N/A" is shown.
    QString asset = m.binaryPath().value_or(QString());
    if (asset.isEmpty() && b) asset = b->metadata().binaryPath.value_or(QString());
    if (asset.isEmpty()) asset = QStringLiteral("N/A");
    const QString args = argumentsText(m.args());
    const QString key = QStringList{install, data, log, asset, args}.join(QChar(0));
    if (key == pathsKey_ && paths_) return;
    pathsKey_ = key;
    if (paths_) paths_->deleteLater();
    paths_ = new ChainSettingsFieldGroup;
    paths_->setObjectName(QStringLiteral("pathsGroup"));
    if (!install.isEmpty()) paths_->addRow(QStringLiteral("Installation directory"), install, true);
    paths_->addRow(QStringLiteral("Data directory"), data, true);
    paths_->addRow(QStringLiteral("Log path"), log, true);
    paths_->addRow(QStringLiteral("Binary asset path"), asset, true);
    if (!m.args().isEmpty()) paths_->addRow(QStringLiteral("Binary arguments"), args, true);
    pathsBox_->insertWidget(0, paths_);
}

// Updates the Chain tab in place, so the field keeps its text and cursor between renders. It needs
// chain_ to be set, which render() checks before the call.
void ChainSettingsModal::renderChain(const ChainSettingsViewModel &m) {
    auto setValue = [this](int row, const QString &text) {
        if (auto *t = qobject_cast<VeskSelectableText *>(chain_->rows()[row].value)) t->setText(text);
    };
    setValue(0, m.networkName());
    setValue(1, m.coreHeight()
                    ? QString::number(*m.coreHeight())
                    : (m.heightUnavailable() ? QStringLiteral("Unavailable") : QStringLiteral("Loading...")));
    // An error of the enforcer alone makes just this row read "Unavailable"; Core's height above
    // can still show a number. A known height wins over both flags.
    setValue(2, m.enforcerHeight() ? QString::number(*m.enforcerHeight())
                                   : (m.heightUnavailable() || m.enforcerHeightError() ? QStringLiteral("Unavailable")
                                                                                       : QStringLiteral("Loading...")));
    const bool running = m.resetRunning();
    // Read before the field and the button are disabled, since disabling moves the focus. The
    // ancestor test is needed because the focus lies on the line edit inside the field and not on
    // the field itself.
    QWidget *before = QApplication::focusWidget();
    const bool focusInRow = before && (target_->isAncestorOf(before) || before == resetButton_);
    target_->setFieldEnabled(!running);
    // The error for an empty target belongs at the field. Other errors clear it here and are shown
    // by renderReset() in the line below the field.
    target_->setError(m.resetError() == ChainSettingsViewModel::kEmptyTarget ? m.resetError() : std::nullopt);
    resetButton_->setButtonDisabled(running);
    // Disabled, the field and the button hand the focus on to the top of the
    // dialog; it comes back to the field once the reset ends, unless the
    // person has moved it meanwhile.
    if (running && focusInRow) focusParked_ = QApplication::focusWidget();
    if (!running && focusParked_) {
        if (QApplication::focusWidget() == focusParked_) target_->lineEdit()->setFocus(Qt::OtherFocusReason);
        focusParked_ = nullptr;
    }
    resetButton_->setLoading(running);
    const ResetPhase phase = m.resetProgress() ? m.resetProgress()->phase() : RESET_PHASE_UNSPECIFIED;
    resetButton_->setLoadingLabel(phase == RESET_PHASE_SYNC_FORWARD ? QStringLiteral("Syncs forward")
                                  : phase == RESET_PHASE_ENFORCER   ? QStringLiteral("Enforcer")
                                                                    : QStringLiteral("Moves back"));
    // Comparing a count, and not testing for a finished state, empties the field once for each
    // reset that ended. Otherwise a later render would wipe out the next target while it is being
    // typed.
    if (m.resetsFinished() != resetsSeen_) {
        resetsSeen_ = m.resetsFinished();
        target_->setText(QString());
    }
    renderReset(m);
}

// Shows one of four states: an error, the note when there is neither error nor progress, a running
// reset with its steps, or a finished one with the enforcer's result. The frame is the model's
// latest progress report and may be absent.
void ChainSettingsModal::renderReset(const ChainSettingsViewModel &m) {
    const std::optional<QString> &error = m.resetError();
    const bool fieldError = error == ChainSettingsViewModel::kEmptyTarget;
    resetErrorText_->setVisible(error && !fieldError);
    if (error && !fieldError) resetErrorText_->setText(*error);
    const auto &frame = m.resetProgress();
    // Nothing more while the field holds the note or an error is shown.
    resetArea_->setVisible(!error);
    resetNote_->setVisible(!error && !frame);
    resetSteps_->setVisible(frame && !frame->done());
    resetMessage_->setVisible(bool(frame));
    enforcerResult_->setVisible(frame && frame->done());
    // The bar waits for the forward sync and for a total other than 0, because without a total
    // there is no share to draw.
    resetBar_->setVisible(frame && !frame->done() && frame->phase() == RESET_PHASE_SYNC_FORWARD &&
                          frame->blocks_total() != 0);
    if (!frame) return;
    VeskTextStyle message = resetMessage_->textStyle();
    message.medium = frame->done();
    message.role = frame->done() ? &VeskColor::text : &VeskColor::textSecondary;
    resetMessage_->setTextStyle(message);
    resetMessage_->setText(QString::fromStdString(frame->message()));
    if (!frame->done()) {
        // The enforcer's phase comes after the blocks were moved back, so it counts as forward
        // too; the first dot then stays at success instead of falling back to warning.
        const bool forward = frame->phase() == RESET_PHASE_SYNC_FORWARD || frame->phase() == RESET_PHASE_ENFORCER;
        moveBackDot_->setTone(forward ? VeskStatusTone::success : VeskStatusTone::warning);
        syncForwardDot_->setTone(forward ? VeskStatusTone::warning : VeskStatusTone::neutral);
        resetBar_->setProgress(double(frame->blocks_done()), double(frame->blocks_total()));
        return;
    }
    const QString enforcerError = QString::fromStdString(frame->enforcer_error());
    QString result;
    // The order of the tests matters: an error outranks the rest, an unchecked enforcer has no
    // result to report, and the height is quoted only when it was checked and not rebuilt. A
    // height of 120 then reads "at 120".
    if (!enforcerError.isEmpty()) {
        result = QStringLiteral("The enforcer did not follow: ") + enforcerError;
        setRole(enforcerResult_, &VeskColor::error);
    } else if (!frame->enforcer_checked()) {
        result = QStringLiteral("The enforcer reads the chain on its next start.");
        setRole(enforcerResult_, &VeskColor::textSecondary);
    } else if (frame->enforcer_rebuilt()) {
        result = QStringLiteral("The enforcer rebuilds from the local Core.");
        setRole(enforcerResult_, &VeskColor::textSecondary);
    } else {
        result = QStringLiteral("The enforcer sits on Core's chain at %1.").arg(frame->enforcer_height());
        // The success green, shaded where the dialog's fill would swallow it.
        setRole(enforcerResult_, nullptr,
                VeskContrast::nearestShade(kGreen, theme().colors().surfaceSecondary, VeskContrast::kText));
    }
    enforcerResult_->setText(result);
    // The outcome lands below the field: bring it into view, and keep it
    // there while the page lays out its new lines.
    if (shownOutcome_ != m.resetsFinished()) {
        shownOutcome_ = m.resetsFinished();
        VeskKeepInView::start(enforcerResult_);
    }
}

QScrollArea *ChainSettingsModal::scrollArea() const { return scroll_; }

void ChainSettingsModal::paintEvent(QPaintEvent *) {
    const auto &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = t.chrome().bevel ? 0 : t.chrome().borderRadiusLarge;
    p.setPen(QPen(t.colors().border, 1));
    p.setBrush(t.colors().surfaceSecondary);
    // The inset by half a pixel puts the middle of the 1-pixel pen on pixel centres: at a width of
    // 100 the outline runs from 0.5 to 99.5, so the border stays sharp and is not clipped at the
    // edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
