/*
 * Lets the user pick one of the node's methods, type parameters, run it and read the answer. The
 * view model owns the selected method, the running flag and the result; this widget owns the list,
 * the fields and the labels, and render() rewrites the detail pane from the model. A picked row
 * goes through selectMethod() to the model's select(), which clears the old result. Execute reads
 * the field that fits the method, asks for confirmation where the method needs it, and hands the
 * text to the model.
 */
#include "ui/pages/debug/SidechainRPCMethodsTab.h"

#include "core/debug/RpcMethodCall.h"
#include "core/utils/Async.h"
#include "ui/pages/debug/DebugPanel.h"
#include "ui/pages/debug/SidechainRPCMethodsViewModel.h"
#include "ui/theme/VeskContrast.h"
#include "ui/theme/VeskTheme.h"
#include "ui/viewmodels/ModelBinding.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskElision.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextStyle.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/core/VeskThemeWatcher.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/feedback/VeskToast.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPointer>
#include <QStackedLayout>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {
constexpr int kListWidth = 250;

// The method names, each whole in its row's tooltip: a long name is cut with
// an ellipsis in the list's fixed width at a large text size.
class MethodNames : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    // The tooltip role is answered with the display text, so the names are kept only once; other
    // roles pass through unchanged.
    QVariant data(const QModelIndex &index, int role) const override {
        return QStringListModel::data(index, role == Qt::ToolTipRole ? int(Qt::DisplayRole) : role);
    }
};

// "Run <method>?" with a destructive "Run" and "Cancel"; true only for Run.
QCoro::Task<bool> confirmRun(QWidget *context, QString method) {
    const QString title = QStringLiteral("Run ") + method + QLatin1Char('?');
    // Named first: GCC 12 frees the captures of a lambda written inside a co_await twice.
    const auto build = [title, method] {
        auto *body = new QWidget;
        auto *col = new QVBoxLayout(body);
        col->setSpacing(12);
        VeskTextOptions wrap;
        // Without an ellipsis the warning is shown whole in the card's fixed width, however long
        // the method's name is.
        wrap.ellipsis = false;
        col->addWidget(VeskText::secondary13(QStringLiteral("This calls ") + method +
                                                 QStringLiteral(" on the node and may move coins or change its state."),
                                             wrap));
        auto *row = new QHBoxLayout;
        row->addStretch();
        VeskButtonOptions secondary;
        secondary.variant = ButtonVariant::secondary;
        auto *cancel = new VeskButton(QStringLiteral("Cancel"), {}, secondary);
        cancel->setObjectName(QStringLiteral("cancelRun"));
        // The value given to closeOf is the dialog's answer, which the await below receives as a
        // QVariant: false here, true from the Run button.
        cancel->setOnPressed(VeskButton::sync([cancel] { VeskDialogRoute::closeOf(cancel, false); }));
        VeskButtonOptions destructive;
        destructive.variant = ButtonVariant::destructive;
        auto *run = new VeskButton(QStringLiteral("Run"), {}, destructive);
        run->setObjectName(QStringLiteral("confirmRun"));
        run->setOnPressed(VeskButton::sync([run] { VeskDialogRoute::closeOf(run, true); }));
        row->addWidget(cancel);
        row->addWidget(run);
        col->addLayout(row);
        VeskCardOptions card;
        card.title = title;
        auto *outer = new QWidget;
        (new QVBoxLayout(outer))->addWidget(new VeskCard(body, card));
        outer->setFixedWidth(420);
        return static_cast<QWidget *>(outer);
    };
    const QVariant answer = co_await VeskDialogs::showThemedDialog(context, title, build);
    // Only a valid, true answer runs the method. An invalid QVariant carries no answer and counts
    // as Cancel.
    co_return answer.isValid() && answer.toBool();
}
} // namespace

// The order of the steps matters. The widgets come first, because render() writes to them; then
// hostModel() sets builder_, through which model() works; applyFilter() comes last, because it
// needs both the list and the model.
SidechainRPCMethodsTab::SidechainRPCMethodsTab(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sidechainRPCMethodsTab"));

    auto *left = new QWidget;
    left->setFixedWidth(kListWidth);
    auto *leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(0, 0, 0, 0);
    VeskTextFieldOptions searchOptions;
    searchOptions.hintText = QStringLiteral("Search methods...");
    // applyFilter() uses shown_, count_ and builder_, which are set further down, so nothing may
    // change the search text before the constructor is done.
    searchOptions.onChanged = [this](const QString &) { applyFilter(); };
    search_ = new VeskTextField(searchOptions);
    search_->setObjectName(QStringLiteral("methodSearch"));
    shown_ = new MethodNames(this);
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("methodList"));
    list_->setAccessibleName(QStringLiteral("RPC methods"));
    list_->setModel(shown_);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFrameShape(QFrame::NoFrame);
    list_->viewport()->setAutoFillBackground(false);
    VeskFocusRing::wearRing(list_);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideRight);
    VeskElision::markOnPurpose(list_);
    VeskScrollArea::useKitScrollBars(list_);
    // The test against the selected method stops a loop: selectMethod() sets the current index,
    // which fires this signal again. It also keeps the typed parameters and the result when
    // applyFilter() puts the highlight back on the same method, as selectMethod() would clear
    // them.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        if (index.isValid() && model()->selected() != index.data().toString()) selectMethod(index.data().toString());
    });
    count_ = VeskText::secondary12(QString());
    count_->setObjectName(QStringLiteral("methodCount"));
    leftCol->addWidget(search_);
    leftCol->addWidget(list_, 1);
    leftCol->addWidget(count_);

    none_ = new QWidget;
    (new QVBoxLayout(none_))
        ->addWidget(VeskText::secondary13(QStringLiteral("Select a method to view details")), 0, Qt::AlignCenter);
    detail_ = new QWidget;
    auto *detailCol = new QVBoxLayout(detail_);
    detailCol->setContentsMargins(0, 0, 0, 0);
    detailCol->setSpacing(8);
    VeskTextOptions bold;
    bold.bold = true;
    heading_ = VeskText::primary16(QString(), bold);
    heading_->setObjectName(QStringLiteral("methodHeading"));
    detailCol->addWidget(heading_);
    detailCol->addWidget(VeskText::primary13(QStringLiteral("Parameters (optional):")));
    VeskTextFieldOptions paramOptions;
    paramOptions.hintText = QStringLiteral("Enter parameters (JSON or string)");
    paramOptions.minLines = 2;
    paramOptions.maxLines = 2;
    paramOptions.monospace = true;
    params_ = new VeskTextField(paramOptions);
    params_->setObjectName(QStringLiteral("methodParameters"));
    // A seed phrase is typed where it cannot be read over a shoulder.
    VeskTextFieldOptions secretOptions;
    secretOptions.hintText = QStringLiteral("Enter parameters (JSON or string)");
    secretOptions.obscureText = true;
    secretParams_ = new VeskTextField(secretOptions);
    secretParams_->setObjectName(QStringLiteral("methodSecretParameters"));
    detailCol->addWidget(params_);
    detailCol->addWidget(secretParams_);
    execute_ = new VeskButton(QStringLiteral("Execute"), [this] { return execute(); });
    execute_->setObjectName(QStringLiteral("executeMethod"));
    execute_->setLoadingLabel(QStringLiteral("Executing..."));
    detailCol->addWidget(execute_, 0, Qt::AlignLeft);

    resultRow_ = new QWidget;
    auto *resultRow = new QHBoxLayout(resultRow_);
    resultRow->setContentsMargins(0, 0, 0, 0);
    resultRow->addWidget(VeskText::primary13(QStringLiteral("Result:")));
    resultRow->addStretch();
    VeskButtonOptions secondary;
    secondary.variant = ButtonVariant::secondary;
    show_ = new VeskButton(QStringLiteral("Show"), VeskButton::sync([this] { model()->reveal(); }), secondary);
    show_->setObjectName(QStringLiteral("showResult"));
    copy_ = new VeskButton(
        QStringLiteral("Copy"), [this] { return copyResult(); }, secondary);
    copy_->setObjectName(QStringLiteral("copyResult"));
    resultRow->addWidget(show_);
    resultRow->addWidget(copy_);
    detailCol->addWidget(resultRow_);
    result_ = new VeskSelectableText(QString());
    result_->setObjectName(QStringLiteral("methodResult"));
    result_->setWordWrap(true);
    result_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    result_->setTextSize(12);
    // Only the answer scrolls. It takes the height left over, so a long one does not push the
    // parameters and buttons out of view.
    auto *resultScroll = new VeskScrollArea;
    resultScroll->setContent(result_);
    detailCol->addWidget(resultScroll, 1);

    auto *right = new QWidget;
    // Two pages share the right side: the hint while no method is selected, and the details after
    // that. render() switches between them.
    details_ = new QStackedLayout(right);
    details_->addWidget(none_);
    details_->addWidget(detail_);

    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(left);
    row->addWidget(right, 1);
    auto *panel = new DebugPanel(QStringLiteral("RPC Methods"), QStringLiteral("Call the node's methods"), {}, body);
    // The panel already exists at this point and build only hands it over, so render() finds its
    // widgets in place.
    builder_ = hostModel<SidechainRPCMethodsViewModel>(
        this, {.build = [panel](SidechainRPCMethodsViewModel &) { return panel; },
               .render = [this](SidechainRPCMethodsViewModel &m) { render(m); },
               .atOnce = true});
    // The list draws with its own font and colours: they follow the look.
    new VeskThemeWatcher(this, [this] { styleList(); });
    styleList();
    // With the search still empty this lists all the methods and writes the first count.
    applyFilter();
}

void SidechainRPCMethodsTab::styleList() {
    // The chosen method: the accent at 10 % behind it, its name in the accent.
    const VeskTheme &theme = VeskTheme::holderFor(this);
    // Starts from the list's present palette, so that only the two highlight roles change.
    QPalette listPalette = list_->palette();
    const VeskColor &c = VeskTheme::of(this).colors();
    // The tint is translucent, so the colour seen depends on what lies behind it. It is therefore
    // laid over both the background and the surface, and the name's shade is chosen against both
    // results.
    QColor tint = c.primary;
    tint.setAlphaF(0.1f);
    // The accent's hue, shaded where it reads under 4.5:1 on its tint.
    listPalette.setColor(QPalette::HighlightedText,
                         VeskContrast::nearestShadeOnAll(
                             c.primary, {VeskContrast::over(tint, c.background), VeskContrast::over(tint, c.surface)},
                             VeskContrast::kText));
    listPalette.setColor(QPalette::Highlight, tint);
    list_->setPalette(listPalette);
    VeskTextStyle monoStyle;
    monoStyle.monospace = true;
    monoStyle.family = VeskTextStyle::Family::look;
    monoStyle.size = 13;
    list_->setFont(monoStyle.font(theme.data(), theme.kitTextScale()));
}

// Usable only after hostModel() has run in the constructor; builder_ is null until then.
SidechainRPCMethodsViewModel *SidechainRPCMethodsTab::model() const { return &builder_->model(); }

// Defined here and not in the header, which only forward-declares VeskSelectableText: converting
// it to QLabel * needs the full type.
QLabel *SidechainRPCMethodsTab::result() const { return result_; }

// setStringList() resets the list model and with it the highlight, so the selected method is
// looked up again and highlighted if it is still listed. A method that the search hides stays
// selected in the model, and the detail pane goes on showing it.
void SidechainRPCMethodsTab::applyFilter() {
    const QStringList shown = model()->filter(search_->text());
    shown_->setStringList(shown);
    count_->setText(QString::number(shown.size()) + QStringLiteral(" methods"));
    if (model()->selected()) {
        const qsizetype row = shown.indexOf(*model()->selected());
        if (row >= 0) list_->setCurrentIndex(shown_->index(int(row)));
    }
}

// Empties both fields first, so that what was typed for one method, perhaps a seed phrase, is not
// carried over to the next. The model is told before the list, so the currentChanged handler finds
// the method already selected and does not call back in here. A method hidden by the search has no
// row (indexOf gives -1): it is selected all the same, and the list's highlight stays as it was.
void SidechainRPCMethodsTab::selectMethod(const QString &method) {
    params_->setText(QString());
    secretParams_->setText(QString());
    model()->select(method);
    const qsizetype row = shown_->stringList().indexOf(method);
    if (row >= 0) list_->setCurrentIndex(shown_->index(int(row)));
}

// Rewrites the pane from the model alone, so it can be run again at no cost to the state. Without
// a selected method it only shows the hint page and leaves the widgets of the other page as they
// were.
void SidechainRPCMethodsTab::render(const SidechainRPCMethodsViewModel &m) {
    if (!m.selected()) {
        details_->setCurrentWidget(none_);
        return;
    }
    details_->setCurrentWidget(detail_);
    const QString method = *m.selected();
    heading_->setText(method);
    const bool secret = RpcMethodCall::takesSecretParameters(method);
    params_->setVisible(!secret);
    secretParams_->setVisible(secret);
    // Busy, not disabled: it refuses presses all the same, but keeps the
    // focus of whoever pressed it from the keyboard, as a disabled control
    // would hand it to the parameters.
    execute_->setLoading(m.executing());
    // Empty until a call for this method has finished, and again while the next one runs, since
    // the model clears the old result first. The result row and the text are hidden together then.
    const std::optional<QString> text = m.resultText();
    resultRow_->setVisible(text.has_value());
    result_->setVisible(text.has_value());
    show_->setVisible(m.isMasked());
    // copyText() is empty while the answer is masked, so Show has to be pressed before Copy can
    // be.
    copy_->setButtonDisabled(!m.copyText().has_value());
    result_->setText(text.value_or(QString()));
    // Set on each render, because the same label shows an error after one call and an answer after
    // the next; without the normal colour here the error colour would stay.
    QPalette palette = result_->palette();
    const VeskColor &c = VeskTheme::of(this).colors();
    palette.setColor(QPalette::WindowText, m.isError() ? c.error : c.text);
    result_->setPalette(palette);
}

QCoro::Task<void> SidechainRPCMethodsTab::execute() {
    // The model's execute() makes the same check, but here it comes before the dialog, so nobody
    // is asked to confirm a call that would not start.
    if (!model()->selected() || model()->executing()) co_return;
    // The tab can be destroyed while the confirmation is open. The pointer is then null, and the
    // coroutine leaves before it touches a member.
    QPointer<SidechainRPCMethodsTab> self(this);
    const QString method = *model()->selected();
    // The same test as in render(), so the text comes from the field the user can see.
    const QString parameters = RpcMethodCall::takesSecretParameters(method) ? secretParams_->text() : params_->text();
    if (RpcMethodCall::needsConfirmation(method)) {
        const bool run = co_await confirmRun(this, method);
        if (!self || !run) co_return;
    }
    SidechainRPCMethodsViewModel *model = this->model();
    // Nothing of the tab is touched after this wait, so self is not checked again.
    co_await model->execute(parameters);
}

QCoro::Task<void> SidechainRPCMethodsTab::copyResult() {
    // Asked again at the press and not taken from the button's state, so a masked answer is
    // refused here too.
    const std::optional<QString> text = model()->copyText();
    if (!text) co_return;
    VeskClipboard::instance().setText(*text);
    showVeskToast(this, QStringLiteral("Copied to clipboard"));
}
