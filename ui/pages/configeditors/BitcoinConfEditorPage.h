#pragma once

#include "ui/pages/configeditors/BitcoinConfigEditorViewModel.h"
#include "ui/pages/configeditors/OptionRow.h"
#include "ui/viewmodels/ViewModelBuilder.h"

#include <QWidget>

class ConfigEditorFrame;
class DiffPanel;
class OptionBrowser;
class QStackedLayout;
class VeskButton;
class WorkingTextPanel;
template <class T>
class VeskDropdownButton;

// "Conf File Configurator": the Bitcoin Core configuration editor. The
// working text, the diff and the option browser side by side under a header
// with the presets, "Reset", "Save" and "Apply" (save, then the layer-1
// restart page, shown over this page until it closes).
class BitcoinConfEditorPage : public QWidget {
    Q_OBJECT
public:
    explicit BitcoinConfEditorPage(std::function<void()> onBack = {}, QWidget *parent = nullptr);

    BitcoinConfigEditorViewModel &model() const { return builder_->model(); }
    // Replaces how "Apply" shows the restart page (the router's push).
    void setRestartPageOpener(BitcoinConfigEditorViewModel::RestartPageOpener opener);

    ConfigEditorFrame *frame() const { return frame_; }
    WorkingTextPanel *textPanel() const { return text_; }
    DiffPanel *diffPanel() const { return diff_; }
    OptionBrowser *browser() const { return browser_; }
    VeskDropdownButton<ConfigPreset> *presets() const { return presets_; }
    VeskButton *applyButton() const { return apply_; }
    // The restart page while it is shown over the editor.
    QWidget *restartPage() const;

    static QList<OptionRowSpec> optionSpecs();

private:
    QWidget *build(std::function<void()> onBack);
    void show(const BitcoinConfigEditorViewModel &model);
    QCoro::Task<std::optional<QString>> browse(const OptionRowSpec &spec, QString current);
    QCoro::Task<void> openRestartPage(QString message);

    ConfigEditorFrame *frame_ = nullptr;
    WorkingTextPanel *text_ = nullptr;
    DiffPanel *diff_ = nullptr;
    OptionBrowser *browser_ = nullptr;
    VeskDropdownButton<ConfigPreset> *presets_ = nullptr;
    VeskButton *apply_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    BitcoinConfigEditorViewModel::RestartPageOpener opener_;
    ViewModelBuilder<BitcoinConfigEditorViewModel> *builder_ = nullptr;
};
