#include "ui/pages/configeditors/BitcoinConfEditorPage.h"

#include "core/models/BitcoinConfigOptions.h"
#include "core/utils/Async.h"
#include "core/utils/SecretRedaction.h"
#include "core/utils/SignalOrDestroyed.h"
#include "core/utils/WritableDirectory.h"
#include "ui/pages/configeditors/ConfigEditorFrame.h"
#include "ui/pages/configeditors/DiffPanel.h"
#include "ui/pages/configeditors/OptionBrowser.h"
#include "ui/pages/configeditors/OptionHints.h"
#include "ui/pages/configeditors/VerticalRule.h"
#include "ui/pages/configeditors/WorkingTextPanel.h"
#include "ui/pages/l1restart/L1RestartPage.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/feedback/VeskSnackBar.h"
#include "ui/widgets/inputs/DirectoryPicker.h"
#include "ui/widgets/inputs/FilePicker.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedLayout>

namespace {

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
    QList<OptionRowSpec> out;
    for (const BitcoinConfigOption &o : BitcoinConfigOptions::all()) {
        OptionRowSpec s;
        s.key = o.key;
        s.category = o.category;
        s.label = o.label;
        s.description = o.description;
        s.useful = o.useful;
        s.control = controlOf(o.inputType);
        s.choices = o.options.value_or(QStringList());
        s.hint = s.control == OptionRowSpec::Control::dropdown ? QStringLiteral("Select ") + o.label
                                                                 : OptionHints::bitcoinHint(o);
        if (o.inputType == ConfigInputType::number || o.inputType == ConfigInputType::bitcoinAmount)
            s.unit = o.unit.value_or(QString());
        s.secret = isSecretKey(o.key);
        out.append(s);
    }
    return out;
}

BitcoinConfEditorPage::BitcoinConfEditorPage(std::function<void()> onBack, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bitcoinConfEditorPage"));
    QWidget *content = build(std::move(onBack));
    builder_ = new ViewModelBuilder<BitcoinConfigEditorViewModel>(
        [] { return new BitcoinConfigEditorViewModel; },
        [this, content](BitcoinConfigEditorViewModel &m, QWidget *) {
            show(m);
            return content;
        },
        [](BitcoinConfigEditorViewModel &m) { detach(m.loadConfig(), "BitcoinConfEditorPage.load"); }, true);
    auto *editor = new QWidget;
    auto *l = new QVBoxLayout(editor);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(builder_);
    stack_ = new QStackedLayout(this);
    stack_->addWidget(editor);
    VeskActionErrors::setHandler(this, [this](std::exception_ptr e) {
        showSnackBar(this, redactSecrets(VeskActionErrors::describe(e)));
    });
}

QWidget *BitcoinConfEditorPage::build(std::function<void()> onBack) {
    auto model = [this]() -> ConfigEditorBase & { return builder_->model(); };
    QList<VeskDropdownItem<ConfigPreset>> items;
    for (ConfigPreset p : ConfigPresets::offered()) items.append(VeskDropdownItem<ConfigPreset>(ConfigPresets::label(p), p));
    presets_ = new VeskDropdownButton<ConfigPreset>(
        items, std::nullopt, [this](ConfigPreset p) { builder_->model().applyPreset(p); },
        QStringLiteral("Load a preset..."));
    presets_->setObjectName(QStringLiteral("presetDropdown"));
    presets_->setAccessibleName(QStringLiteral("Preset"));
    apply_ = new VeskButton(QStringLiteral("Apply"), [this]() -> QCoro::Task<void> {
        return builder_->model().applyAndRestart([this](QString message) { return openRestartPage(message); });
    });
    apply_->setObjectName(QStringLiteral("editorApply"));

    auto *panels = new QWidget;
    auto *row = new QHBoxLayout(panels);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    text_ = new WorkingTextPanel(QStringLiteral("Your Changes"), QStringLiteral("Edit your Bitcoin configuration here..."),
                                 [this](const QString &t) { builder_->model().updateFromRawText(t); });
    diff_ = new DiffPanel;
    browser_ = new OptionBrowser(
        optionSpecs(), QStringLiteral("No options match your filters"),
        [this](const QString &key, const std::optional<QString> &value) { builder_->model().updateOption(key, value); },
        [this](const OptionRowSpec &spec, QString current) { return browse(spec, current); });
    browser_->setFixedWidth(350);
    row->addWidget(text_, 1);
    row->addWidget(new VerticalRule);
    row->addWidget(diff_, 1);
    row->addWidget(new VerticalRule);
    row->addWidget(browser_);

    ConfigEditorFrame::Parts parts;
    parts.title = QStringLiteral("Conf File Configurator");
    parts.leadingControls = {presets_};
    parts.trailingControls = {apply_};
    parts.panels = panels;
    parts.onBack = std::move(onBack);
    frame_ = new ConfigEditorFrame(parts, model);
    return frame_;
}

void BitcoinConfEditorPage::show(const BitcoinConfigEditorViewModel &m) {
    frame_->show(m);
    const std::optional<ConfigPreset> preset =
        m.preset() == ConfigPreset::custom ? std::nullopt : std::optional<ConfigPreset>(m.preset());
    if (presets_->value() != preset) presets_->setValue(preset);
    apply_->setLoading(m.loading());
    apply_->setButtonDisabled(!m.hasUnsavedChanges() && !m.canRestart());
    text_->show(m);
    diff_->show(m);
    OptionBrowser::State s;
    s.hasConfig = m.hasWorkingConfig();
    s.secretsShown = m.secretsShown();
    s.value = [&m](const QString &key) { return m.currentValue(key); };
    s.error = [&m](const QString &key) { return m.fieldError(key); };
    browser_->show(s);
}

QCoro::Task<std::optional<QString>> BitcoinConfEditorPage::browse(const OptionRowSpec &spec, QString current) {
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
        const QString start = current.trimmed().isEmpty() ? QString() : QFileInfo(current.trimmed()).absolutePath();
        const std::optional<QString> chosen = co_await pickFilePath(this, spec.label, start);
        if (!self) co_return std::nullopt;
        co_return chosen;
    } catch (...) {
        const QString why = VeskActionErrors::describe(std::current_exception());
        if (self)
            showSnackBar(this, QStringLiteral("Error selecting ") + (folder ? QStringLiteral("directory")
                                                                            : QStringLiteral("file")) +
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
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    page->setFocus(Qt::OtherFocusReason);
    co_await signalOrDestroyed(page, &L1RestartPage::closed);
    if (!self) co_return;
    stack_->setCurrentIndex(0);
    stack_->removeWidget(page);
    page->deleteLater();
}
