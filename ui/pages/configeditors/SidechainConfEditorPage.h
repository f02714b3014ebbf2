#pragma once

#include "ui/pages/configeditors/SidechainConfEditorViewModel.h"
#include "ui/viewmodels/ViewModelBuilder.h"

#include <QWidget>

class ConfigEditorFrame;
class EditorNotice;
class QStackedWidget;
class SidechainSettingsPanel;
class VeskButton;
class VeskSelectableText;
class VeskTextView;
class VeskThemeWatcher;
class VeskToggle;
class WorkingTextPanel;

// "<Product> Conf Configurator": the settings of the product's own sidechain
// node, which the daemon turns into its command line. The text, a short
// settings panel, "Reset to Default" and the command-line preview; laid out
// for the Dorvane v2 look or the classic frame, rebuilt in the other layout
// (same view model) when the look's style changes.
class SidechainConfEditorPage : public QWidget {
    Q_OBJECT
public:
    SidechainConfEditorPage(SidechainEditorProduct product, std::function<void()> onBack = {},
                            QWidget *parent = nullptr);

    SidechainConfEditorViewModel &model() const { return builder_->model(); }
    bool isDorvaneV2Layout() const { return v2_; }
    QString bannerText() const;

    WorkingTextPanel *textPanel() const { return text_; }
    SidechainSettingsPanel *settings() const { return settings_; }
    VeskButton *saveButton() const { return save_; }
    VeskButton *resetToDefaultButton() const { return resetToDefault_; }
    VeskSelectableText *preview() const { return preview_; }
    // The classic layout's frame; null in the Dorvane v2 layout.
    ConfigEditorFrame *frame() const { return frame_; }
    // The "More actions" menu button of the Dorvane v2 layout.
    QWidget *moreActions() const { return more_; }

private:
    QWidget *build(bool v2, SidechainConfEditorViewModel &model);
    QWidget *buildClassic(SidechainConfEditorViewModel &model);
    QWidget *buildDorvaneV2(SidechainConfEditorViewModel &model);
    QWidget *panelsRow(bool v2, SidechainConfEditorViewModel &model);
    void refresh(const SidechainConfEditorViewModel &model);
    void clearParts();

    const SidechainEditorProduct product_;
    const std::function<void()> onBack_;
    bool v2_ = false;
    ConfigEditorFrame *frame_ = nullptr;
    WorkingTextPanel *text_ = nullptr;
    SidechainSettingsPanel *settings_ = nullptr;
    VeskButton *save_ = nullptr;
    VeskButton *resetToDefault_ = nullptr;
    VeskSelectableText *preview_ = nullptr;
    QWidget *more_ = nullptr;
    // The Dorvane v2 layout's own parts.
    QStackedWidget *body_ = nullptr;
    VeskTextView *loadError_ = nullptr;
    EditorNotice *saveError_ = nullptr;
    EditorNotice *outside_ = nullptr;
    VeskToggle *secrets_ = nullptr;
    VeskThemeWatcher *watcher_ = nullptr;
    ViewModelBuilder<SidechainConfEditorViewModel> *builder_ = nullptr;
};
