#pragma once

#include "ui/pages/configeditors/BitcoinConfigEditorViewModel.h"
#include "ui/pages/configeditors/OptionRow.h"
#include "ui/pages/configeditors/PresetEditorPage.h"

class QStackedLayout;
class VeskButton;

// "Conf File Configurator": the Bitcoin Core configuration editor. The
// working text, the diff and the option browser side by side under a header
// with the presets, "Reset", "Save" and "Apply" (save, then the layer-1
// restart page, shown over this page until it closes).
class BitcoinConfEditorPage : public PresetEditorPage<BitcoinConfigEditorViewModel, ConfigPreset> {
    Q_OBJECT
public:
    explicit BitcoinConfEditorPage(std::function<void()> onBack = {}, QWidget *parent = nullptr);

    // Replaces how "Apply" shows the restart page (the router's push).
    void setRestartPageOpener(BitcoinConfigEditorViewModel::RestartPageOpener opener);

    VeskButton *applyButton() const { return apply_; }
    // The restart page while it is shown over the editor.
    QWidget *restartPage() const;

    static QList<OptionRowSpec> optionSpecs();

private:
    QWidget *build(std::function<void()> onBack);
    void render(const BitcoinConfigEditorViewModel &model) override;
    QCoro::Task<std::optional<QString>> browse(const OptionRowSpec &spec, QString current);
    QCoro::Task<void> openRestartPage(QString message);

    VeskButton *apply_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    BitcoinConfigEditorViewModel::RestartPageOpener opener_;
};
