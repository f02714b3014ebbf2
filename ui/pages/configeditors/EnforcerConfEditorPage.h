#pragma once

#include "ui/pages/configeditors/EnforcerConfigEditorViewModel.h"
#include "ui/pages/configeditors/OptionRow.h"
#include "ui/pages/configeditors/PresetEditorPage.h"

class EditorNotice;

// "Enforcer Conf Configurator": the enforcer's settings, which the daemon
// turns into its command line. The shared editor frame with two presets, the
// banner that says so, the warning while the node-RPC settings differ from
// bitcoin.conf (with "Sync from Bitcoin Core"), and the command-line preview.
class EnforcerConfEditorPage : public PresetEditorPage<EnforcerConfigEditorViewModel, EnforcerConfigPreset> {
    Q_OBJECT
public:
    static const QString kBannerText;
    static const QString kNodeRpcWarning;

    explicit EnforcerConfEditorPage(std::function<void()> onBack = {}, QWidget *parent = nullptr);

    EditorNotice *nodeRpcWarning() const { return warning_; }

    static QList<OptionRowSpec> optionSpecs();

private:
    QWidget *build(std::function<void()> onBack);
    void render(const EnforcerConfigEditorViewModel &model) override;

    EditorNotice *warning_ = nullptr;
};
