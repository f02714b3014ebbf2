#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class ConfigEditorBase;
class EditorNotice;
class QBoxLayout;
class QStackedWidget;
class VeskButton;
class VeskSelectableText;
class VeskTextView;
class VeskToggle;

// What the three editors' classic pages share around their panels: the app
// bar ("Back to settings"), the header (title, the editor's own controls,
// "Show secrets", "Reset", "Save"), the banners, the notices of a failed save
// (with "Retry", which saves again) and of a change made outside the editor
// while edits are unsaved (with "Reload"), the main content (a progress
// indicator, the load error with "Retry", or the panels) and a command-line
// preview. Built once; refresh() writes the editor's state into it.
class ConfigEditorFrame : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        QString title;
        QList<QWidget *> leadingControls;  // before "Reset" (a preset dropdown, "Reset to Default")
        QList<QWidget *> trailingControls; // after "Save" ("Apply")
        QList<QWidget *> banners;
        QWidget *panels = nullptr;
        bool withPreview = false;
        std::function<void()> onBack;
    };

    ConfigEditorFrame(Parts parts, std::function<ConfigEditorBase &()> model, QWidget *parent = nullptr);

    void refresh(const ConfigEditorBase &model);
    void setPreview(const QString &text);

    VeskButton *resetButton() const { return reset_; }
    VeskButton *saveButton() const { return save_; }
    VeskToggle *secretsToggle() const { return secrets_; }
    EditorNotice *saveErrorNotice() const { return saveError_; }
    EditorNotice *outsideChangeNotice() const { return outside_; }
    VeskSelectableText *preview() const { return preview_; }
    // 0: progress, 1: load error, 2: panels.
    int mainIndex() const;

    static VeskToggle *makeSecretsToggle(std::function<ConfigEditorBase &()> model);
    static EditorNotice *makeOutsideChangeNotice(std::function<ConfigEditorBase &()> model);
    static EditorNotice *makeSaveErrorNotice(std::function<ConfigEditorBase &()> model);
    // Shows the save failure and the outside change of the editor's state.
    static void showNotices(const ConfigEditorBase &m, EditorNotice *saveError, EditorNotice *outside);
    // Describes Save by where the edits stand (modified, saving, the failure
    // the notice shows, saved), told to a screen reader as it changes.
    static void describeSave(QWidget *save, const ConfigEditorBase &m, const EditorNotice *saveError);
    static const QString kOutsideChangeText;

private:
    std::function<ConfigEditorBase &()> model_;
    VeskButton *reset_ = nullptr;
    VeskButton *save_ = nullptr;
    VeskToggle *secrets_ = nullptr;
    EditorNotice *saveError_ = nullptr;
    EditorNotice *outside_ = nullptr;
    QStackedWidget *main_ = nullptr;
    VeskTextView *loadError_ = nullptr;
    VeskButton *loadRetry_ = nullptr;
    VeskSelectableText *preview_ = nullptr;
};
