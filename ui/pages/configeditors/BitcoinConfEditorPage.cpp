/*
 * Builds the Bitcoin Core configuration editor and runs the two flows of its own: picking a path
 * for an option and showing the restart page. Form edits go to the model through updateOption, and
 * render sets the Apply button from the model's state. Apply hands the model a callback, so the
 * model decides whether to save and restart while the page decides how the restart page appears.
 * Both flows are coroutines that can outlive the page, so they check a QPointer after a wait
 * before touching it again.
 */
#include "ui/pages/configeditors/BitcoinConfEditorPage.h"

#include "core/models/BitcoinConfigOptions.h"
#include "core/utils/SignalOrDestroyed.h"
#include "core/utils/WritableDirectory.h"
#include "ui/pages/configeditors/OptionHints.h"
#include "ui/pages/l1restart/L1RestartPage.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/feedback/VeskSnackBar.h"
#include "ui/widgets/inputs/DirectoryPicker.h"
#include "ui/widgets/inputs/FilePicker.h"

#include <QFileInfo>
#include <QPointer>
#include <QStackedLayout>

namespace {

// Input types without a control of their own, number and bitcoinAmount among them, fall to the
// plain field; optionSpecs adds their unit.
OptionRowSpec::Control controlOf(ConfigInputType type) {
    switch (type) {
    case ConfigInputType::dropdown: return OptionRowSpec::Control::dropdown;
    case ConfigInputType::boolean: return OptionRowSpec::Control::toggle;
    case ConfigInputType::file: return OptionRowSpec::Control::file;
    case ConfigInputType::directory: return OptionRowSpec::Control::directory;
    default: return OptionRowSpec::Control::field;
    }
}

} // namespace

QList<OptionRowSpec> BitcoinConfEditorPage::optionSpecs() {
    return optionRowSpecs(BitcoinConfigOptions::all(), [](OptionRowSpec &s, const BitcoinConfigOption &o) {
        s.control = controlOf(o.inputType);
        s.choices = o.options.value_or(QStringList());
        s.hint = s.control == OptionRowSpec::Control::dropdown ? QStringLiteral("Select ") + o.label
                                                               : OptionHints::bitcoinHint(o);
        if (o.inputType == ConfigInputType::number || o.inputType == ConfigInputType::bitcoinAmount)
            s.unit = o.unit.value_or(QString());
    });
}

BitcoinConfEditorPage::BitcoinConfEditorPage(std::function<void()> onBack, QWidget *parent)
    : PresetEditorPage(QStringLiteral("bitcoinConfEditorPage"), parent) {
    // render uses apply_ without a null check and build is what creates it, so build runs before
    // bind.
    QWidget *content = build(std::move(onBack));
    auto *editor = new QWidget;
    bind(editor, content, QStringLiteral("BitcoinConfEditorPage.load"));
    stack_ = new QStackedLayout(this);
    // The editor has to stay the first widget: openRestartPage returns to it by index 0.
    stack_->addWidget(editor);
}

QWidget *BitcoinConfEditorPage::build(std::function<void()> onBack) {
    apply_ = new VeskButton(QStringLiteral("Apply"), [this]() -> QCoro::Task<void> {
        return model().applyAndRestart([this](QString message) { return openRestartPage(message); });
    });
    apply_->setObjectName(QStringLiteral("editorApply"));
    ConfigEditorFrame::Parts parts;
    parts.title = QStringLiteral("Conf File Configurator");
    parts.trailingControls = {apply_};
    parts.onBack = std::move(onBack);
    ConfigEditorPanels::Spec spec;
    spec.textHint = QStringLiteral("Edit your Bitcoin configuration here...");
    spec.options = optionSpecs();
    spec.noMatch = QStringLiteral("No options match your filters");
    spec.onValue = [this](const QString &key, const std::optional<QString> &value) {
        model().updateOption(key, value);
    };
    spec.browse = [this](const OptionRowSpec &row, QString current) { return browse(row, current); };
    return buildFrame(std::move(parts), ConfigPresets::offered(), &ConfigPresets::label, std::move(spec));
}

void BitcoinConfEditorPage::render(const BitcoinConfigEditorViewModel &m) {
    apply_->setLoading(m.loading());
    // With nothing to save, Apply stays enabled as long as a restart is possible; it is disabled
    // only when neither applies.
    apply_->setButtonDisabled(!m.hasUnsavedChanges() && !m.canRestart());
    showEditor(m);
}

// Nullopt stands alike for a cancelled pick, a directory that is not writable, an error and a page
// destroyed meanwhile, so the caller cannot tell them apart.
QCoro::Task<std::optional<QString>> BitcoinConfEditorPage::browse(const OptionRowSpec &spec, QString current) {
    // spec is a reference that may not last across a wait, so it is read only before the first
    // suspension; the catch block uses this copy.
    const bool folder = spec.control == OptionRowSpec::Control::directory;
    QPointer<BitcoinConfEditorPage> self(this);
    try {
        if (folder) {
            const std::optional<QString> chosen = co_await pickDirectoryPath(this, spec.label, current.trimmed());
            if (!self || !chosen) co_return std::nullopt;
            // Asked of the system: nothing is created in the user's folder.
            if (const std::optional<QString> why = directoryNotWritableReason(*chosen)) {
                showSnackBar(this, QStringLiteral("Selected directory is not writable: ") + *why);
                co_return std::nullopt;
            }
            co_return chosen;
        }
        // The file picker starts in the folder of the current file: /data/node.conf gives /data. A
        // relative path is resolved against the process's working directory.
        const QString start = current.trimmed().isEmpty() ? QString() : QFileInfo(current.trimmed()).absolutePath();
        const std::optional<QString> chosen = co_await pickFilePath(this, spec.label, start);
        if (!self) co_return std::nullopt;
        co_return chosen;
    } catch (...) {
        const QString why = VeskActionErrors::describe(std::current_exception());
        if (self)
            showSnackBar(this, QStringLiteral("Error selecting ") +
                                   (folder ? QStringLiteral("directory") : QStringLiteral("file")) +
                                   QStringLiteral(": ") + why);
        co_return std::nullopt;
    }
}

void BitcoinConfEditorPage::setRestartPageOpener(BitcoinConfigEditorViewModel::RestartPageOpener opener) {
    opener_ = std::move(opener);
}

QWidget *BitcoinConfEditorPage::restartPage() const { return findChild<L1RestartPage *>(); }

QCoro::Task<void> BitcoinConfEditorPage::openRestartPage(QString message) {
    if (opener_) {
        co_await opener_(message);
        co_return;
    }
    // Without a router the restart page covers the editor until it closes.
    QPointer<BitcoinConfEditorPage> self(this);
    auto *page = new L1RestartPage(message);
    // The layout makes the restart page a child of this one, which is how restartPage finds it and
    // why it is destroyed with the editor.
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    page->setFocus(Qt::OtherFocusReason);
    co_await signalOrDestroyed(page, &L1RestartPage::closed);
    // The wait also ends if the restart page is destroyed, as it is when this editor goes; stack_
    // and page are then both gone.
    if (!self) co_return;
    stack_->setCurrentIndex(0);
    stack_->removeWidget(page);
    // Taking a widget out of the layout does not delete it. Deletion is deferred because this code
    // may still be running inside the page's closed signal.
    page->deleteLater();
}
