/*
 * Lays out what the configuration editors share and keeps it in line with the model: a header with
 * the title and buttons, notices, a main area with three views and an optional command line
 * preview. Buttons call the model, which is fetched through a function at the moment of use.
 * Changes come back through refresh, which picks the view, shows or hides the notices and sets the
 * buttons. The makers of the toggle and the notices, showNotices and describeSave work only on
 * their arguments and use no state of the frame.
 */
#include "ui/pages/configeditors/ConfigEditorFrame.h"

#include "ui/pages/configeditors/EditorText.h"

#include "ui/pages/configeditors/ConfigEditorBase.h"
#include "ui/pages/configeditors/EditorNotice.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskAppBar.h"
#include "ui/widgets/core/VeskPage.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskSeparator.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskToggle.h"
#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The words "Back to settings" beside the app bar's chevron read as the way
// back: a press on them goes back as one on the chevron does. The chevron
// stays the one control the keys and a screen reader reach.
class PressGoesBack : public QObject {
public:
    PressGoesBack(QWidget *words, VeskButton *back) : QObject(words), back_(back) {
        words->setCursor(Qt::PointingHandCursor);
        words->installEventFilter(this);
    }

protected:
    // The press is taken as well as the release: Qt sends the release to the widget that got the
    // press, even when the pointer has left it. The rectangle test therefore lets a user drag off
    // the words to cancel; at a width of 90, a release at x = 95 does nothing.
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
        // The cast is valid because only button press and release events get this far.
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton) return false;
        if (type == QEvent::MouseButtonRelease && back_ &&
            static_cast<QWidget *>(watched)->rect().contains(e->position().toPoint()))
            back_->click();
        return true;
    }

private:
    // Goes null if the button is destroyed before the words; a release is then swallowed without
    // effect.
    QPointer<VeskButton> back_;
};
} // namespace

const QString ConfigEditorFrame::kOutsideChangeText = QStringLiteral(
    "The configuration was changed outside this editor. Your unsaved edits are kept; Reload drops them and "
    "shows the new configuration.");

// model is a function and is called when the toggle is used, so the toggle can be built before the
// model exists. The same holds for the two notices below.
VeskToggle *ConfigEditorFrame::makeSecretsToggle(std::function<ConfigEditorBase &()> model) {
    auto *t = new VeskToggle(
        false, [model](bool on) { model().setSecretsShown(on); }, QStringLiteral("Show secrets"));
    t->setObjectName(QStringLiteral("showSecrets"));
    return t;
}

EditorNotice *ConfigEditorFrame::makeOutsideChangeNotice(std::function<ConfigEditorBase &()> model) {
    auto *n = new EditorNotice(EditorNotice::Tone::warning, kOutsideChangeText, QStringLiteral("Reload"),
                               [model]() -> QCoro::Task<void> { return model().reloadFromProvider(); });
    n->setObjectName(QStringLiteral("outsideChangeNotice"));
    n->hide();
    return n;
}

EditorNotice *ConfigEditorFrame::makeSaveErrorNotice(std::function<ConfigEditorBase &()> model) {
    auto *n = new EditorNotice(EditorNotice::Tone::error, QString(), QStringLiteral("Retry"),
                               [model]() -> QCoro::Task<void> { return model().retry(); });
    n->setObjectName(QStringLiteral("saveErrorNotice"));
    n->hide();
    return n;
}

void ConfigEditorFrame::showNotices(const ConfigEditorBase &m, EditorNotice *saveError, EditorNotice *outside) {
    // A failed load has its own view in the main area, so only a failed save appears as a notice.
    const bool saveFailed = m.errorText() && m.errorKind() == ConfigEditorError::save;
    // The text is not cleared when the notice is hidden, so a reader of it has to check isHidden
    // first, as describeSave does.
    if (saveFailed && saveError->text() != *m.errorText()) saveError->setText(*m.errorText());
    saveError->setVisible(saveFailed);
    outside->setVisible(m.outsideChange());
}

ConfigEditorFrame::ConfigEditorFrame(Parts parts, std::function<ConfigEditorBase &()> model, QWidget *parent)
    : QWidget(parent), model_(std::move(model)) {
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *header = new QWidget;
    auto *hr = new QHBoxLayout(header);
    hr->setContentsMargins(20, 20, 20, 20);
    hr->setSpacing(12);
    auto *title = VeskText::primary24(parts.title);
    title->setObjectName(QStringLiteral("editorTitle"));
    title->setAccessibleRole(QAccessible::Heading);
    hr->addWidget(title, 1);
    for (QWidget *w : parts.leadingControls) hr->addWidget(w, 0, Qt::AlignVCenter);
    secrets_ = makeSecretsToggle(model_);
    hr->addWidget(secrets_, 0, Qt::AlignVCenter);
    VeskButtonOptions secondary;
    secondary.variant = ButtonVariant::secondary;
    reset_ = new VeskButton(QStringLiteral("Reset"), VeskButton::sync([this] { model_().resetChanges(); }), secondary);
    reset_->setObjectName(QStringLiteral("editorReset"));
    save_ = new VeskButton(QStringLiteral("Save"), [this]() -> QCoro::Task<void> { return model_().saveConfig(); });
    save_->setObjectName(QStringLiteral("editorSave"));
    hr->addWidget(reset_, 0, Qt::AlignVCenter);
    hr->addWidget(save_, 0, Qt::AlignVCenter);
    for (QWidget *w : parts.trailingControls) hr->addWidget(w, 0, Qt::AlignVCenter);
    col->addWidget(header);

    auto *banners = new QWidget;
    auto *bl = new QVBoxLayout(banners);
    bl->setContentsMargins(20, 0, 20, 12);
    bl->setSpacing(8);
    // The caller's banners stand above the two shared notices.
    for (QWidget *w : parts.banners) bl->addWidget(w);
    saveError_ = makeSaveErrorNotice(model_);
    outside_ = makeOutsideChangeNotice(model_);
    bl->addWidget(saveError_);
    bl->addWidget(outside_);
    col->addWidget(banners);
    col->addWidget(new VeskSeparator);

    // refresh selects these views by number, so the order they are added in is fixed: 0 is the
    // spinner, 1 the load error, 2 the editor panels.
    main_ = new QStackedWidget;
    auto *progress = new QWidget;
    auto *pl = new QVBoxLayout(progress);
    pl->addStretch(1);
    auto *spinner = new VeskCircularProgressIndicator;
    spinner->setFixedSize(32, 32);
    pl->addWidget(spinner, 0, Qt::AlignHCenter);
    pl->addStretch(1);
    main_->addWidget(progress);

    auto *error = new QWidget;
    error->setObjectName(QStringLiteral("loadErrorView"));
    auto *el = new QVBoxLayout(error);
    el->addStretch(1);
    el->addWidget(VeskText::primary15(QStringLiteral("Error loading configuration"), alignedText(Qt::AlignHCenter)));
    el->addSpacing(8);
    // Empty until refresh finds a load error to put in it.
    loadError_ = VeskText::secondary13(QString(), alignedText(Qt::AlignHCenter));
    loadError_->setObjectName(QStringLiteral("loadErrorText"));
    el->addWidget(loadError_);
    el->addSpacing(20);
    // While this view shows, errorKind is load, so retry loads again rather than saving.
    loadRetry_ = new VeskButton(QStringLiteral("Retry"), [this]() -> QCoro::Task<void> { return model_().retry(); });
    loadRetry_->setObjectName(QStringLiteral("loadRetry"));
    el->addWidget(loadRetry_, 0, Qt::AlignHCenter);
    el->addStretch(1);
    main_->addWidget(error);
    main_->addWidget(parts.panels);
    col->addWidget(main_, 1);

    // Without withPreview no preview_ is created here, which setPreview allows for by testing the
    // pointer.
    if (parts.withPreview) {
        auto *strip = new QWidget;
        strip->setObjectName(QStringLiteral("cliPreviewStrip"));
        auto *sr = new QHBoxLayout(strip);
        sr->setContentsMargins(12, 12, 12, 12);
        sr->setSpacing(8);
        sr->addWidget(VeskText::secondary12(QStringLiteral("CLI Preview:"), boldText()), 0, Qt::AlignVCenter);
        preview_ = new VeskSelectableText(QString());
        preview_->setObjectName(QStringLiteral("cliPreview"));
        preview_->setAccessibleName(QStringLiteral("CLI Preview"));
        preview_->setWordWrap(true);
        sr->addWidget(preview_, 1);
        col->addWidget(new VeskSeparator);
        col->addWidget(strip);
    }

    // A window too low for the header, the notices and the editor's least
    // height scrolls the page instead of squeezing the editor.
    auto *scroll = new VeskScrollArea;
    scroll->setObjectName(QStringLiteral("editorScroll"));
    scroll->setContent(body);
    VeskTextView *backWords = VeskText::secondary12(QStringLiteral("Back to settings"));
    auto *page = new VeskPage(backWords, scroll, parts.onBack);
    // A page without an app bar or a back button leaves the words as plain text. The filter needs
    // no variable because its parent, the words, owns it.
    if (auto *bar = page->findChild<VeskAppBar *>(); bar && bar->backButton())
        new PressGoesBack(backWords, bar->backButton());
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(page);
}

int ConfigEditorFrame::mainIndex() const { return main_->currentIndex(); }

void ConfigEditorFrame::refresh(const ConfigEditorBase &m) {
    const bool loadFailed = m.errorText() && m.errorKind() == ConfigEditorError::load;
    // The load error comes first, even over a configuration loaded earlier. The spinner shows only
    // when there is nothing to edit yet, so a save or a reload leaves the panels on screen.
    if (loadFailed) {
        loadError_->setText(*m.errorText());
        main_->setCurrentIndex(1);
    } else if (m.loading() && !m.hasWorkingConfig()) {
        main_->setCurrentIndex(0);
    } else {
        main_->setCurrentIndex(2);
    }
    // Runs before describeSave, which reads whether the save notice is hidden and what it says.
    showNotices(m, saveError_, outside_);
    if (secrets_->value() != m.secretsShown()) secrets_->setValue(m.secretsShown());
    reset_->setButtonDisabled(!m.hasUnsavedChanges());
    save_->setLoading(m.loading());
    save_->setButtonDisabled(!m.canSave());
    describeSave(save_, m, saveError_);
}

void ConfigEditorFrame::describeSave(QWidget *save, const ConfigEditorBase &m, const EditorNotice *saveError) {
    // Save tells a screen reader where the edits stand, as the status and
    // the notice tell the eye; a change of it is heard as it happens.
    QString status = m.hasUnsavedChanges() ? QStringLiteral("Modified") : QStringLiteral("Saved");
    // A running operation outranks a failed save, which outranks Modified. isHidden is asked
    // rather than isVisible, because isVisible is also false while the window around the notice is
    // not shown.
    if (m.loading()) status = QStringLiteral("Saving");
    else if (saveError && !saveError->isHidden()) status = saveError->text();
    VeskAccessible::setDescription(save, status);
}

void ConfigEditorFrame::setPreview(const QString &text) {
    if (preview_ && preview_->text() != text) preview_->setText(text);
}
