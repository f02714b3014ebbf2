/*
 * Lets the user pick a folder and returns it to the code that asked. The picker's answer is
 * checked and becomes either the selection or a refusal message, and refresh draws both from the
 * page's fields. Confirm, Cancel and the page's back action all end in close, which emits the
 * signal and hands the answer to the dialog route. promptForBitcoinDataDir pushes the page, awaits
 * that answer and turns it back into an optional path.
 */
#include "ui/pages/network/DataDirSelectPage.h"

#include "core/rpcs/transport/ErrorClassification.h"
#include "ui/pages/wallet/CentredColumn.h"
#include "ui/pages/wallet/OutlinedBox.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskPage.h"
#include "ui/widgets/core/VeskSeparator.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/feedback/VeskToast.h"
#include "ui/widgets/inputs/DirectoryPicker.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kColumnWidth = 560;

VeskTextOptions centred() {
    VeskTextOptions o;
    o.align = Qt::AlignHCenter;
    return o;
}
} // namespace

QString DataDirSelectPage::titleFor(BitcoinNetwork network) {
    return QStringLiteral("Select ") + NetworkExtensions::toDisplayName(network) + QStringLiteral(" Data Directory");
}

QString DataDirSelectPage::subtitleFor(BitcoinNetwork network) {
    // Only mainnet and Yssel have their own text; other networks share the general one.
    switch (network) {
    case orchestrator::v1::BITCOIN_NETWORK_MAINNET:
        return QStringLiteral("Mainnet needs a Bitcoin Core data directory with the blockchain data (2.5TB+). Pick a "
                              "directory that contains the blocks folder.");
    case orchestrator::v1::BITCOIN_NETWORK_YSSEL:
        return QStringLiteral("Yssel needs a data directory to store the chain. Pick an empty directory or one "
                              "already used for Yssel.");
    default: return QStringLiteral("Pick a directory for Bitcoin Core to store its data.");
    }
}

// Tests the Unicode category of each character. A path such as "/data" followed by a newline is
// caught as a control character, and the line and paragraph separators U+2028 and U+2029 are
// caught by their own categories. An ordinary space is in another category, so "/my data" passes.
bool DataDirSelectPage::hasControlCharacter(const QString &path) {
    for (const QChar c : path) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

DataDirSelectPage::DataDirSelectPage(BitcoinNetwork network, Picker picker, QWidget *parent)
    : QWidget(parent), network_(network), picker_(std::move(picker)) {
    setObjectName(QStringLiteral("dataDirSelectPage"));
    // Calling an empty std::function throws, so a default is put in its place before the Browse
    // button can use it.
    if (!picker_) picker_ = [](QWidget *parent) { return pickDirectoryPath(parent); };

    auto *body = new QWidget;
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *column = new QWidget;
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(12);
    auto *title = VeskText::primary24(titleFor(network), centred());
    title->setObjectName(QStringLiteral("dataDirTitle"));
    title->setAccessibleRole(QAccessible::Heading);
    col->addWidget(title);
    auto *subtitle = VeskText::secondary13(subtitleFor(network), centred());
    subtitle->setObjectName(QStringLiteral("dataDirSubtitle"));
    col->addWidget(subtitle);
    col->addSpacing(8);

    VeskTextOptions mono = centred();
    mono.monospace = true;
    path_ = VeskText::primary13(QString(), mono);
    path_->setObjectName(QStringLiteral("dataDirPath"));
    pathBox_ = new OutlinedBox(path_);
    col->addWidget(pathBox_);
    // The helper returns the frame and hands back the text view inside it through the pointer, so
    // refresh can set the text and hide the whole box.
    errorBox_ = errorBox(&error_, QStringLiteral("dataDirError"));
    col->addWidget(errorBox_);

    browse_ = new VeskButton(QStringLiteral("Browse"), [this] { return pickDirectory(); });
    browse_->setObjectName(QStringLiteral("dataDirBrowse"));
    col->addWidget(browse_, 0, Qt::AlignHCenter);
    col->addStretch(1);

    outer->addWidget(centredScrollColumn(column, kColumnWidth), 1);

    outer->addWidget(new VeskSeparator);
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 12, 20, 0);
    row->setSpacing(12);
    row->addStretch(1);
    VeskButtonOptions secondary;
    secondary.variant = ButtonVariant::secondary;
    cancel_ = new VeskButton(QStringLiteral("Cancel"), VeskButton::sync([this] { close(std::nullopt); }), secondary);
    cancel_->setObjectName(QStringLiteral("dataDirCancel"));
    // The selection is read at the click, not when the button is made, so a later choice counts.
    confirm_ = new VeskButton(QStringLiteral("Confirm"), VeskButton::sync([this] { close(selected_); }));
    confirm_->setObjectName(QStringLiteral("dataDirConfirm"));
    row->addWidget(cancel_);
    row->addWidget(confirm_);
    outer->addWidget(bar);

    // Going back counts as leaving without a folder, just like Cancel.
    auto *page = new VeskPage(VeskText::secondary12(QString()), body, [this] { close(std::nullopt); });
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(page);
    // Puts the empty state on the widgets: no path, no error and Confirm disabled.
    refresh();
}

void DataDirSelectPage::refresh() {
    path_->setText(selected_.value_or(QStringLiteral("No directory selected")));
    pathBox_->setBorderRole(selected_ ? &VeskColor::primary : &VeskColor::border);
    error_->setText(refusal_.value_or(QString()));
    errorBox_->setVisible(refusal_.has_value());
    browse_->setLoading(picking_);
    confirm_->setButtonDisabled(!selected_);
}

// Awaits the picker and applies its answer. While it is open, picking_ keeps the Browse button in
// its loading state.
QCoro::Task<void> DataDirSelectPage::pickDirectory() {
    QPointer<DataDirSelectPage> self(this);
    picking_ = true;
    refresh();
    std::optional<QString> chosen;
    std::optional<QString> failure;
    try {
        chosen = co_await picker_(this);
    } catch (...) {
        failure = extractConnectException(std::current_exception());
    }
    // The page may be closed and destroyed while the picker is open, so no member is touched
    // before this test.
    if (!self) co_return;
    if (failure)
        showVeskToast(this, QStringLiteral("Error selecting directory: ") + *failure, VeskToastVariant::destructive);
    // No answer or an empty one leaves the earlier selection and any refusal as they were.
    if (chosen && !chosen->isEmpty()) {
        if (hasControlCharacter(*chosen)) {
            // The earlier selection stays. After picking "/a" and then a refused folder, the page
            // shows "/a" with the error line, and Confirm still returns "/a".
            refusal_ = kControlCharacterError;
        } else {
            selected_ = chosen;
            refusal_.reset();
        }
    }
    picking_ = false;
    refresh();
}

// Ends the page once; later calls do nothing. An empty path or one with a control character counts
// as none, so this also covers callers that did not go through pickDirectory.
void DataDirSelectPage::close(std::optional<QString> result) {
    if (closed_) return;
    if (result && (result->isEmpty() || hasControlCharacter(*result))) result.reset();
    // Set before the signal, so a slot that calls close again returns at once.
    closed_ = true;
    emit closed(result);
    // No folder travels as an invalid QVariant, which promptForBitcoinDataDir reads as none.
    VeskDialogRoute::closeOf(this, result ? QVariant(*result) : QVariant());
}

QCoro::Task<std::optional<QString>> promptForBitcoinDataDir(QObject *context, BitcoinNetwork network) {
    // The cast gives null for a null context and for an object that is not a widget; both end
    // without a prompt.
    auto *page = qobject_cast<QWidget *>(context);
    if (!page) co_return std::nullopt;
    // The network is captured by value, so the builder does not depend on this coroutine's own
    // variables.
    const auto build = [network]() -> QWidget * { return new DataDirSelectPage(network); };
    const QVariant answer = co_await VeskDialogs::pushPage(page, DataDirSelectPage::titleFor(network), build);
    const QString path = answer.toString();
    // The path is checked again here, so a caller gets none or a non-empty path without control
    // characters, whatever the route answered.
    if (!answer.isValid() || path.isEmpty() || DataDirSelectPage::hasControlCharacter(path)) co_return std::nullopt;
    co_return QString(path);
}
