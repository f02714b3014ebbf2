#include "ui/pages/configeditors/EnforcerConfEditorPage.h"

#include "core/models/EnforcerConfigOptions.h"
#include "core/utils/Async.h"
#include "core/utils/SecretRedaction.h"
#include "ui/pages/configeditors/ConfigEditorFrame.h"
#include "ui/pages/configeditors/DiffPanel.h"
#include "ui/pages/configeditors/EditorNotice.h"
#include "ui/pages/configeditors/OptionBrowser.h"
#include "ui/pages/configeditors/OptionHints.h"
#include "ui/pages/configeditors/VerticalRule.h"
#include "ui/pages/configeditors/WorkingTextPanel.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/feedback/VeskSnackBar.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

const QString EnforcerConfEditorPage::kBannerText = QStringLiteral(
    "The Enforcer does not read from a config file. These settings are converted to CLI arguments when the "
    "Enforcer starts. Restart the Enforcer after saving for changes to take effect.");
const QString EnforcerConfEditorPage::kNodeRpcWarning =
    QStringLiteral("Node RPC settings are out of sync with Bitcoin Core config.");

QList<OptionRowSpec> EnforcerConfEditorPage::optionSpecs() {
    QList<OptionRowSpec> out;
    for (const EnforcerConfigOption &o : EnforcerConfigOptions::editableOptions()) {
        OptionRowSpec s;
        s.key = o.key;
        s.category = o.category;
        s.label = o.label;
        s.description = o.description;
        s.useful = o.useful;
        s.onValue = QStringLiteral("true");
        s.offValue = QStringLiteral("false");
        s.secret = isSecretKey(o.key);
        switch (o.inputType) {
        case EnforcerConfigInputType::boolean: s.control = OptionRowSpec::Control::toggle; break;
        case EnforcerConfigInputType::select:
            s.control = OptionRowSpec::Control::dropdown;
            s.choices = o.options.value_or(QStringList());
            s.hint = QStringLiteral("Select ") + o.label;
            if (o.defaultValue) s.fallback = OptionHints::defaultText(*o.defaultValue);
            break;
        default:
            s.control = OptionRowSpec::Control::field;
            s.hint = OptionHints::enforcerHint(o, std::nullopt);
            break;
        }
        out.append(s);
    }
    return out;
}

EnforcerConfEditorPage::EnforcerConfEditorPage(std::function<void()> onBack, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("enforcerConfEditorPage"));
    QWidget *content = build(std::move(onBack));
    builder_ = new ViewModelBuilder<EnforcerConfigEditorViewModel>(
        [] { return new EnforcerConfigEditorViewModel; },
        [this, content](EnforcerConfigEditorViewModel &m, QWidget *) {
            show(m);
            return content;
        },
        [](EnforcerConfigEditorViewModel &m) { detach(m.loadConfig(), "EnforcerConfEditorPage.load"); }, true);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(builder_);
    VeskActionErrors::setHandler(this, [this](std::exception_ptr e) {
        showSnackBar(this, redactSecrets(VeskActionErrors::describe(e)));
    });
}

QWidget *EnforcerConfEditorPage::build(std::function<void()> onBack) {
    auto model = [this]() -> ConfigEditorBase & { return builder_->model(); };
    QList<VeskDropdownItem<EnforcerConfigPreset>> items;
    for (EnforcerConfigPreset p : EnforcerConfigPresets::offered())
        items.append(VeskDropdownItem<EnforcerConfigPreset>(EnforcerConfigPresets::label(p), p));
    presets_ = new VeskDropdownButton<EnforcerConfigPreset>(
        items, std::nullopt, [this](EnforcerConfigPreset p) { builder_->model().applyPreset(p); },
        QStringLiteral("Load a preset..."));
    presets_->setObjectName(QStringLiteral("presetDropdown"));
    presets_->setAccessibleName(QStringLiteral("Preset"));

    auto *banner = new EditorNotice(EditorNotice::Tone::info, kBannerText);
    banner->setObjectName(QStringLiteral("enforcerBanner"));
    warning_ = new EditorNotice(EditorNotice::Tone::warning, kNodeRpcWarning, QStringLiteral("Sync from Bitcoin Core"),
                                [this]() -> QCoro::Task<void> { return builder_->model().syncFromBitcoinCore(); });
    warning_->setObjectName(QStringLiteral("nodeRpcWarning"));
    warning_->hide();

    auto *panels = new QWidget;
    auto *row = new QHBoxLayout(panels);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    text_ = new WorkingTextPanel(QStringLiteral("Your Changes"), QStringLiteral("Edit your Enforcer configuration here..."),
                                 [this](const QString &t) { builder_->model().updateFromRawText(t); });
    diff_ = new DiffPanel;
    browser_ = new OptionBrowser(
        optionSpecs(), QStringLiteral("No options match your search"),
        [this](const QString &key, const std::optional<QString> &value) { builder_->model().updateSetting(key, value); });
    browser_->setFixedWidth(350);
    row->addWidget(text_, 1);
    row->addWidget(new VerticalRule);
    row->addWidget(diff_, 1);
    row->addWidget(new VerticalRule);
    row->addWidget(browser_);

    ConfigEditorFrame::Parts parts;
    parts.title = QStringLiteral("Enforcer Conf Configurator");
    parts.leadingControls = {presets_};
    parts.banners = {banner, warning_};
    parts.panels = panels;
    parts.withPreview = true;
    parts.onBack = std::move(onBack);
    frame_ = new ConfigEditorFrame(parts, model);
    return frame_;
}

void EnforcerConfEditorPage::show(const EnforcerConfigEditorViewModel &m) {
    frame_->show(m);
    frame_->setPreview(m.cliPreview());
    warning_->setVisible(m.nodeRpcDiffers());
    const std::optional<EnforcerConfigPreset> preset =
        m.preset() == EnforcerConfigPreset::custom ? std::nullopt : std::optional<EnforcerConfigPreset>(m.preset());
    if (presets_->value() != preset) presets_->setValue(preset);
    text_->show(m);
    diff_->show(m);
    // The url rows hint the Esplora endpoint of the current network.
    const std::optional<QString> esplora = m.esploraHint();
    for (const EnforcerConfigOption &o : EnforcerConfigOptions::editableOptions())
        if (o.inputType == EnforcerConfigInputType::url)
            if (OptionRow *r = browser_->row(o.key)) r->setHint(OptionHints::enforcerHint(o, esplora));
    OptionBrowser::State s;
    s.hasConfig = m.hasWorkingConfig();
    s.secretsShown = m.secretsShown();
    s.value = [&m](const QString &key) { return m.currentValue(key); };
    s.error = [&m](const QString &key) { return m.fieldError(key); };
    browser_->show(s);
}
