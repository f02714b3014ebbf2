#pragma once

#include "core/utils/Async.h"
#include "core/utils/SecretRedaction.h"
#include "ui/pages/configeditors/ConfigEditorFrame.h"
#include "ui/pages/configeditors/ConfigEditorPanels.h"
#include "ui/pages/configeditors/DiffPanel.h"
#include "ui/pages/configeditors/OptionBrowser.h"
#include "ui/pages/configeditors/WorkingTextPanel.h"
#include "ui/viewmodels/ModelBinding.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/feedback/VeskSnackBar.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"

#include <QVBoxLayout>
#include <QWidget>

// The page of a configuration editor with presets (Bitcoin Core's, the
// enforcer's): a preset dropdown before "Reset" and the three panels in the
// shared frame, over a view model built once and loaded when the page is
// first shown; a button's failure shows in a snack bar, secrets redacted.
// The page adds its own parts to the frame and writes its own state in
// render(), which calls showEditor() for the shared ones.
template <class VM, class Preset>
class PresetEditorPage : public QWidget {
public:
    VM &model() const { return builder_->model(); }
    ConfigEditorFrame *frame() const { return frame_; }
    WorkingTextPanel *textPanel() const { return panels_->text; }
    DiffPanel *diffPanel() const { return panels_->diff; }
    OptionBrowser *browser() const { return panels_->browser; }
    VeskDropdownButton<Preset> *presets() const { return presets_; }

protected:
    PresetEditorPage(const QString &objectName, QWidget *parent) : QWidget(parent) { setObjectName(objectName); }

    // Makes the frame around the page's `parts` (title, its own controls,
    // banners, preview, back), with the presets and the panels of `spec`.
    ConfigEditorFrame *buildFrame(ConfigEditorFrame::Parts parts, const QList<Preset> &offered,
                                  QString (*label)(Preset), ConfigEditorPanels::Spec spec) {
        QList<VeskDropdownItem<Preset>> items;
        for (Preset p : offered) items.append(VeskDropdownItem<Preset>(label(p), p));
        presets_ = new VeskDropdownButton<Preset>(
            items, std::nullopt, [this](Preset p) { model().applyPreset(p); }, QStringLiteral("Load a preset..."));
        presets_->setObjectName(QStringLiteral("presetDropdown"));
        presets_->setAccessibleName(QStringLiteral("Preset"));
        spec.onText = [this](const QString &t) { model().updateFromRawText(t); };
        panels_.emplace(std::move(spec));
        parts.leadingControls.prepend(presets_);
        parts.panels = panels_->row;
        frame_ = new ConfigEditorFrame(std::move(parts), [this]() -> ConfigEditorBase & { return model(); });
        return frame_;
    }

    // Builds the view model over `content` (built once) into `host`'s layout;
    // the model loads its configuration once shown. `name` names the load in the log.
    void bind(QWidget *host, QWidget *content, QString name) {
        builder_ = hostModel<VM>(host, {.build = [content](VM &) { return content; },
                                        .render = [this](VM &m) { render(m); },
                                        .ready = [name](VM &m) { detach(m.loadConfig(), name); },
                                        .readyOnce = true});
        VeskActionErrors::setHandler(
            this, [this](std::exception_ptr e) { showSnackBar(this, redactSecrets(VeskActionErrors::describe(e))); });
    }

    virtual void render(const VM &m) = 0;

    // The frame, the chosen preset and the three panels.
    void showEditor(const VM &m) {
        frame_->refresh(m);
        const std::optional<Preset> preset =
            m.preset() == Preset::custom ? std::nullopt : std::optional<Preset>(m.preset());
        if (presets_->value() != preset) presets_->setValue(preset);
        panels_->text->refresh(m);
        panels_->diff->refresh(m);
        OptionBrowser::State s;
        s.hasConfig = m.hasWorkingConfig();
        s.secretsShown = m.secretsShown();
        s.value = [&m](const QString &key) { return m.currentValue(key); };
        s.error = [&m](const QString &key) { return m.fieldError(key); };
        panels_->browser->refresh(s);
    }

private:
    ConfigEditorFrame *frame_ = nullptr;
    std::optional<ConfigEditorPanels> panels_;
    VeskDropdownButton<Preset> *presets_ = nullptr;
    ViewModelBuilder<VM> *builder_ = nullptr;
};
