/*
 * Builds the enforcer settings editor from the table of editable options and keeps it in step with
 * its view model. The constructor lays out the frame once: banners, preset choices, option rows
 * and the text panel. An edit in a row travels through the onValue callback to the model's
 * updateSetting. In the other direction, render copies the model's state into the widgets that
 * build created, so build has to run before the first render.
 */
#include "ui/pages/configeditors/EnforcerConfEditorPage.h"

#include "core/models/EnforcerConfigOptions.h"
#include "ui/pages/configeditors/EditorNotice.h"
#include "ui/pages/configeditors/OptionHints.h"

const QString EnforcerConfEditorPage::kBannerText = QStringLiteral(
    "The Enforcer does not read from a config file. These settings are converted to CLI arguments when the "
    "Enforcer starts. Restart the Enforcer after saving for changes to take effect.");
const QString EnforcerConfEditorPage::kNodeRpcWarning =
    QStringLiteral("Node RPC settings are out of sync with Bitcoin Core config.");

// Turns the option table into row specs; the callback picks the control and hint from the input
// type. Boolean options are written as the words true and false, which OptionRow also reads back
// as on and off.
QList<OptionRowSpec> EnforcerConfEditorPage::optionSpecs() {
    return optionRowSpecs(EnforcerConfigOptions::editableOptions(),
                          [](OptionRowSpec &s, const EnforcerConfigOption &o) {
                              s.onValue = QStringLiteral("true");
                              s.offValue = QStringLiteral("false");
                              switch (o.inputType) {
                              case EnforcerConfigInputType::boolean: s.control = OptionRowSpec::Control::toggle; break;
                              case EnforcerConfigInputType::select:
                                  s.control = OptionRowSpec::Control::dropdown;
                                  s.choices = o.options.value_or(QStringList());
                                  s.hint = QStringLiteral("Select ") + o.label;
                                  // The fallback is what the dropdown shows while the key is
                                  // unset. OptionRow drops it again if it is not among the
                                  // choices, so a default missing from the options leaves nothing
                                  // selected.
                                  if (o.defaultValue) s.fallback = OptionHints::defaultText(*o.defaultValue);
                                  break;
                              default:
                                  s.control = OptionRowSpec::Control::field;
                                  // Url options land here too. No network is known at this point,
                                  // so their hint starts as "Enter ..." with the label in lower
                                  // case, until render replaces it.
                                  s.hint = OptionHints::enforcerHint(o, std::nullopt);
                                  break;
                              }
                          });
}

EnforcerConfEditorPage::EnforcerConfEditorPage(std::function<void()> onBack, QWidget *parent)
    : PresetEditorPage(QStringLiteral("enforcerConfEditorPage"), parent) {
    // The argument is evaluated before bind runs, so warning_ is already set when bind can first
    // cause a render.
    bind(this, build(std::move(onBack)), QStringLiteral("EnforcerConfEditorPage.load"));
}

QWidget *EnforcerConfEditorPage::build(std::function<void()> onBack) {
    auto *banner = new EditorNotice(EditorNotice::Tone::info, kBannerText);
    banner->setObjectName(QStringLiteral("enforcerBanner"));
    warning_ = new EditorNotice(EditorNotice::Tone::warning, kNodeRpcWarning, QStringLiteral("Sync from Bitcoin Core"),
                                [this]() -> QCoro::Task<void> { return model().syncFromBitcoinCore(); });
    warning_->setObjectName(QStringLiteral("nodeRpcWarning"));
    // Stays hidden until a render finds that the node RPC settings differ, so that it does not
    // flash up for a configuration in sync.
    warning_->hide();
    ConfigEditorFrame::Parts parts;
    parts.title = QStringLiteral("Enforcer Conf Configurator");
    parts.banners = {banner, warning_};
    parts.withPreview = true;
    parts.onBack = std::move(onBack);
    ConfigEditorPanels::Spec spec;
    spec.textHint = QStringLiteral("Edit your Enforcer configuration here...");
    spec.options = optionSpecs();
    spec.noMatch = QStringLiteral("No options match your search");
    spec.onValue = [this](const QString &key, const std::optional<QString> &value) {
        model().updateSetting(key, value);
    };
    return buildFrame(std::move(parts), EnforcerConfigPresets::offered(), &EnforcerConfigPresets::label,
                      std::move(spec));
}

void EnforcerConfEditorPage::render(const EnforcerConfigEditorViewModel &m) {
    frame()->setPreview(m.cliPreview());
    warning_->setVisible(m.nodeRpcDiffers());
    // The url rows hint the Esplora endpoint of the current network.
    const std::optional<QString> esplora = m.esploraHint();
    // Only the hints of url rows depend on the network; the others keep the one from optionSpecs.
    // The lookup gives null for a key without a row, hence the check, and setHint skips an
    // unchanged text, so repeating this on every render costs little.
    for (const EnforcerConfigOption &o : EnforcerConfigOptions::editableOptions())
        if (o.inputType == EnforcerConfigInputType::url)
            if (OptionRow *r = browser()->row(o.key)) r->setHint(OptionHints::enforcerHint(o, esplora));
    showEditor(m);
}
