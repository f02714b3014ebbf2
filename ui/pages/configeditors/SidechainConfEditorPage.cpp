/*
 * Shows one sidechain settings model in either of two widget trees and swaps the tree when the
 * theme's style changes. The builder's callback keeps or builds the tree, then refresh() copies
 * the model's state into it; the controls call the model directly and leave the display to the
 * next refresh. Both trees share the same part pointers, so build() clears them before a layout
 * fills its own subset, and refresh() looks at frame_ to learn which layout is live. The model
 * belongs to the builder and not to a tree, so a switch of layout keeps unsaved edits.
 */
#include "ui/pages/configeditors/SidechainConfEditorPage.h"

#include "ui/pages/configeditors/EditorText.h"

#include "core/utils/Async.h"
#include "core/utils/SecretRedaction.h"
#include "ui/pages/configeditors/ConfigEditorFrame.h"
#include "ui/pages/configeditors/EditorNotice.h"
#include "ui/pages/configeditors/SidechainSettingsPanel.h"
#include "ui/pages/configeditors/VerticalRule.h"
#include "ui/pages/configeditors/WorkingTextPanel.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/core/VeskThemeWatcher.h"
#include "ui/widgets/feedback/VeskSnackBar.h"
#include "ui/widgets/inputs/VeskToggle.h"
#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Padding is off because the settings panel and the preview box bring their own 12 px margins; the
// text card turns it back on for its title.
VeskCardOptions cardOptions(const QString &title = QString()) {
    VeskCardOptions o;
    o.title = title;
    o.withPadding = false;
    return o;
}
} // namespace

SidechainConfEditorPage::SidechainConfEditorPage(SidechainEditorProduct product, std::function<void()> onBack,
                                                 QWidget *parent)
    : QWidget(parent), product_(std::move(product)), onBack_(std::move(onBack)) {
    setObjectName(QStringLiteral("sidechainConfEditorPage"));
    const SidechainEditorProduct p = product_;
    // builder_ is still null while the watcher is made, so the callback checks it first. Only a
    // switch of style matters here: notifying the model makes the builder run its callback again,
    // which then finds v2 different from v2_.
    watcher_ = new VeskThemeWatcher(this, [this] {
        const bool v2 = watcher_->data().style() == VeskThemeStyle::dorvaneV2;
        if (builder_ && v2 != v2_) builder_->model().notifyListeners();
    });
    builder_ = new ViewModelBuilder<SidechainConfEditorViewModel>(
        [p] { return new SidechainConfEditorViewModel(p); },
        [this](SidechainConfEditorViewModel &m, QWidget *current) {
            // The layout follows the look's style; a switch builds the other one.
            const bool v2 = watcher_->data().style() == VeskThemeStyle::dorvaneV2;
            // The first call has no current widget and builds even when v2 equals v2_, which
            // starts as false. Later calls with the same style keep the tree, and with it the
            // cursor and scroll position. The comparison has to come before build(), which
            // overwrites v2_.
            QWidget *content = current && v2 == v2_ ? current : build(v2, m);
            // A new tree starts with empty texts and unset controls, so it is filled before it is
            // handed over; refresh() needs the part pointers that build() has just set.
            refresh(m);
            return content;
        },
        [](SidechainConfEditorViewModel &m) { detach(m.loadConfig(), "SidechainConfEditorPage.load"); }, true);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(builder_);
    // The message is redacted before it is shown, since an error's description may carry a value
    // from the configuration.
    VeskActionErrors::setHandler(
        this, [this](std::exception_ptr e) { showSnackBar(this, redactSecrets(VeskActionErrors::describe(e))); });
}

QString SidechainConfEditorPage::bannerText() const {
    const QString &n = product_.name;
    return n +
           QStringLiteral(" does not read from a config file. These settings are converted to CLI arguments when ") +
           n + QStringLiteral(" starts. Restart ") + n + QStringLiteral(" after saving for changes to take effect.");
}

// Forgets the parts without deleting them. Each layout sets only some of these pointers, so one
// left from the other layout would lead into the replaced tree; a stale frame_ would also send
// refresh() down the classic branch while the v2 tree is showing.
void SidechainConfEditorPage::clearParts() {
    frame_ = nullptr;
    text_ = nullptr;
    settings_ = nullptr;
    save_ = nullptr;
    resetToDefault_ = nullptr;
    preview_ = nullptr;
    more_ = nullptr;
    body_ = nullptr;
    loadError_ = nullptr;
    saveError_ = nullptr;
    outside_ = nullptr;
    secrets_ = nullptr;
}

// Clearing comes first because the layout functions fill the pointers. v2_ records the style of
// the tree being built, for the builder's next comparison.
QWidget *SidechainConfEditorPage::build(bool v2, SidechainConfEditorViewModel &m) {
    clearParts();
    v2_ = v2;
    return v2 ? buildDorvaneV2(m) : buildClassic(m);
}

// Creates text_ and settings_ as its main effect, for both layouts. Only the classic layout has
// them placed in the returned row; buildDorvaneV2() puts them into its own cards.
QWidget *SidechainConfEditorPage::panelsRow(bool v2, SidechainConfEditorViewModel &m) {
    text_ = new WorkingTextPanel(
        QStringLiteral("Configuration"), QString(), [&m](const QString &t) { m.updateFromRawText(t); }, false);
    settings_ = new SidechainSettingsPanel(m, v2);
    auto *panels = new QWidget;
    auto *row = new QHBoxLayout(panels);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (!v2) {
        // The settings keep 400 px and the text takes the rest through its stretch: in a row 1000
        // px wide it gets 600 less the rule.
        settings_->setFixedWidth(400);
        row->addWidget(text_, 1);
        row->addWidget(new VerticalRule);
        row->addWidget(settings_);
    }
    return panels;
}

// The frame makes the save button, notices and preview itself, so the page only borrows the
// pointers it exposes. body_, secrets_, loadError_ and the two notices stay null here, and
// refresh() must not touch them while frame_ is set.
QWidget *SidechainConfEditorPage::buildClassic(SidechainConfEditorViewModel &model) {
    SidechainConfEditorViewModel *m = &model;
    VeskButtonOptions secondary;
    secondary.variant = ButtonVariant::secondary;
    resetToDefault_ =
        new VeskButton(QStringLiteral("Reset to Default"), VeskButton::sync([m] { m->resetToDefault(); }), secondary);
    resetToDefault_->setObjectName(QStringLiteral("resetToDefault"));
    auto *banner = new EditorNotice(EditorNotice::Tone::info, bannerText());
    banner->setObjectName(QStringLiteral("sidechainBanner"));
    ConfigEditorFrame::Parts parts;
    parts.title = product_.name + QStringLiteral(" Conf Configurator");
    parts.leadingControls = {resetToDefault_};
    parts.banners = {banner};
    parts.panels = panelsRow(false, model);
    // refresh() writes to preview_ without a null check, so the frame has to be made with its
    // preview.
    parts.withPreview = true;
    parts.onBack = onBack_;
    frame_ = new ConfigEditorFrame(parts, [m]() -> ConfigEditorBase & { return *m; });
    save_ = frame_->saveButton();
    preview_ = frame_->preview();
    return frame_;
}

// Stacks a header card, the notices, the text and settings cards and the preview inside a scroll
// area. It leaves frame_ null, which marks this layout for refresh(), and resetToDefault_ null
// too, since that action sits in the menu here.
QWidget *SidechainConfEditorPage::buildDorvaneV2(SidechainConfEditorViewModel &viewModel) {
    SidechainConfEditorViewModel *m = &viewModel;
    auto model = [m]() -> ConfigEditorBase & { return *m; };
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("sidechainEditorV2"));
    auto *col = new QVBoxLayout(root);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(12);

    auto *header = new QWidget;
    auto *hr = new QHBoxLayout(header);
    hr->setContentsMargins(0, 0, 0, 0);
    hr->setSpacing(0);
    auto onBack = onBack_;
    auto *back = new VeskIconBoxButton(
        VeskSvgAsset::arrowLeft,
        [onBack] {
            // The constructor lets onBack default to an empty function, and calling one would
            // throw std::bad_function_call.
            if (onBack) onBack();
        },
        QStringLiteral("Back to settings"), 28);
    back->setObjectName(QStringLiteral("editorBack"));
    hr->addWidget(back);
    hr->addSpacing(12);
    auto *title = VeskText::primary15(product_.name + QStringLiteral(" Conf Configurator"), boldText());
    title->setAccessibleRole(QAccessible::Heading);
    hr->addWidget(title, 1);
    secrets_ = ConfigEditorFrame::makeSecretsToggle(model);
    hr->addWidget(secrets_, 0, Qt::AlignVCenter);
    hr->addSpacing(8);
    save_ = new VeskButton(QStringLiteral("Save"), [m]() -> QCoro::Task<void> { return m->saveConfig(); });
    save_->setObjectName(QStringLiteral("editorSave"));
    hr->addWidget(save_);
    hr->addSpacing(8);
    auto *more = new VeskRowMenuButton(
        [m]() {
            // The unsaved state is read each time this function runs, not once when the page is
            // built. Without unsaved changes "Reset" gets no action, while "Reset to Default"
            // keeps its own in either case.
            QList<VeskMenuEntity *> items;
            const bool unsaved = m->hasUnsavedChanges();
            auto *reset = VeskMenuItem::text(QStringLiteral("Reset"),
                                             unsaved ? std::function<void()>([m] { m->resetChanges(); }) : nullptr);
            items.append(reset);
            items.append(VeskMenuItem::text(QStringLiteral("Reset to Default"), [m] { m->resetToDefault(); }));
            return items;
        },
        true);
    more->setObjectName(QStringLiteral("moreActions"));
    more->setMenuName(QStringLiteral("More actions for the configuration"));
    more_ = more;
    hr->addWidget(more);
    col->addWidget(new VeskCard(header));

    auto *info = new EditorNotice(EditorNotice::Tone::info, bannerText());
    info->setObjectName(QStringLiteral("sidechainBanner"));
    col->addWidget(info);
    saveError_ = ConfigEditorFrame::makeSaveErrorNotice(model);
    outside_ = ConfigEditorFrame::makeOutsideChangeNotice(model);
    col->addWidget(saveError_);
    col->addWidget(outside_);

    // Called for text_ and settings_ alone; both are placed further down.
    panelsRow(true, viewModel);
    // The order of the pages is a contract with refresh(), which selects them by index: 0 is the
    // spinner, 1 the load error, 2 the text.
    body_ = new QStackedWidget;
    auto *progress = new QWidget;
    auto *pl = new QVBoxLayout(progress);
    pl->addStretch(1);
    auto *spinner = new VeskCircularProgressIndicator;
    spinner->setFixedSize(24, 24);
    pl->addWidget(spinner, 0, Qt::AlignHCenter);
    pl->addStretch(1);
    body_->addWidget(progress);
    auto *errorPage = new QWidget;
    auto *el = new QVBoxLayout(errorPage);
    auto *errorBox = new EditorNotice(EditorNotice::Tone::error, QString(), QStringLiteral("Retry"),
                                      [m]() -> QCoro::Task<void> { return m->loadConfig(); });
    errorBox->setObjectName(QStringLiteral("loadErrorView"));
    // The notice starts with an empty text, and refresh() writes the message straight into this
    // inner view. The lookup depends on the object name the notice gives it.
    loadError_ = errorBox->findChild<VeskTextView *>(QStringLiteral("noticeText"));
    el->addWidget(VeskText::primary13(QStringLiteral("Error loading configuration"), boldText()));
    el->addWidget(errorBox);
    el->addStretch(1);
    body_->addWidget(errorPage);
    // The card is titled "Configuration": the text body holds the text alone.
    text_->hideTitle();
    body_->addWidget(text_);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // A titled card keeps its padding, so the title sits inside its border.
    VeskCardOptions textCard = cardOptions(QStringLiteral("Configuration"));
    textCard.withPadding = true;
    textCard.bottomPadding = true;
    row->addWidget(new VeskCard(body_, textCard), 1);
    auto *settingsCard = new VeskCard(settings_, cardOptions());
    settingsCard->setFixedWidth(500);
    row->addWidget(settingsCard);
    col->addLayout(row, 1);

    auto *previewBox = new QWidget;
    auto *pv = new QVBoxLayout(previewBox);
    pv->setContentsMargins(12, 12, 12, 12);
    pv->setSpacing(4);
    pv->addWidget(VeskText::secondary12(QStringLiteral("CLI Preview:"), boldText()));
    preview_ = new VeskSelectableText(QString());
    preview_->setObjectName(QStringLiteral("cliPreview"));
    preview_->setAccessibleName(QStringLiteral("CLI Preview"));
    preview_->setWordWrap(true);
    pv->addWidget(preview_);
    col->addWidget(new VeskCard(previewBox, cardOptions()));
    // A window too low for the cards and the editor's least height scrolls
    // the page instead of squeezing the editor.
    auto *scroll = new VeskScrollArea;
    scroll->setObjectName(QStringLiteral("editorScroll"));
    scroll->setContent(root);
    return scroll;
}

// Runs after each build and on each later render, so it must work for both trees. The preview,
// text and settings exist in both and are updated after the branch.
void SidechainConfEditorPage::refresh(const SidechainConfEditorViewModel &m) {
    if (frame_) {
        frame_->refresh(m);
    } else {
        // Only a failed load replaces the text with the error page. An error of another kind
        // leaves the text in view, so the user's edits stay reachable.
        const bool loadFailed = m.errorText() && m.errorKind() == ConfigEditorError::load;
        if (loadFailed) loadError_->setText(*m.errorText());
        // A failed load wins over loading, and the spinner shows only while there is nothing to
        // edit. A first load gives 0 and then 2, or 1 if it fails; a reload with a working
        // configuration stays at 2.
        body_->setCurrentIndex(loadFailed ? 1 : m.loading() && !m.hasWorkingConfig() ? 0 : 2);
        ConfigEditorFrame::showNotices(m, saveError_, outside_);
        // Only a real difference is written, so a refresh that follows the user's own click leaves
        // the toggle alone.
        if (secrets_->value() != m.secretsShown()) secrets_->setValue(m.secretsShown());
        save_->setLoading(m.loading());
        save_->setButtonDisabled(!m.canSave());
        ConfigEditorFrame::describeSave(save_, m, saveError_);
    }
    const QString preview = m.cliPreview();
    // Leaving an unchanged preview alone keeps a selection the user has made in it for copying.
    if (preview_->text() != preview) preview_->setText(preview);
    text_->refresh(m);
    settings_->refresh(m);
}
