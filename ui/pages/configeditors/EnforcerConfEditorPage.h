#pragma once

#include "ui/pages/configeditors/EnforcerConfigEditorViewModel.h"
#include "ui/pages/configeditors/OptionRow.h"
#include "ui/viewmodels/ViewModelBuilder.h"

#include <QWidget>

class ConfigEditorFrame;
class DiffPanel;
class EditorNotice;
class OptionBrowser;
class WorkingTextPanel;
template <class T>
class VeskDropdownButton;

// "Enforcer Conf Configurator": the enforcer's settings, which the daemon
// turns into its command line. The shared editor frame with two presets, the
// banner that says so, the warning while the node-RPC settings differ from
// bitcoin.conf (with "Sync from Bitcoin Core"), and the command-line preview.
class EnforcerConfEditorPage : public QWidget {
    Q_OBJECT
public:
    static const QString kBannerText;
    static const QString kNodeRpcWarning;

    explicit EnforcerConfEditorPage(std::function<void()> onBack = {}, QWidget *parent = nullptr);

    EnforcerConfigEditorViewModel &model() const { return builder_->model(); }
    ConfigEditorFrame *frame() const { return frame_; }
    WorkingTextPanel *textPanel() const { return text_; }
    DiffPanel *diffPanel() const { return diff_; }
    OptionBrowser *browser() const { return browser_; }
    VeskDropdownButton<EnforcerConfigPreset> *presets() const { return presets_; }
    EditorNotice *nodeRpcWarning() const { return warning_; }

    static QList<OptionRowSpec> optionSpecs();

private:
    QWidget *build(std::function<void()> onBack);
    void show(const EnforcerConfigEditorViewModel &model);

    ConfigEditorFrame *frame_ = nullptr;
    WorkingTextPanel *text_ = nullptr;
    DiffPanel *diff_ = nullptr;
    OptionBrowser *browser_ = nullptr;
    VeskDropdownButton<EnforcerConfigPreset> *presets_ = nullptr;
    EditorNotice *warning_ = nullptr;
    ViewModelBuilder<EnforcerConfigEditorViewModel> *builder_ = nullptr;
};
