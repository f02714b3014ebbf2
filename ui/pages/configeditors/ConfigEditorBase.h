#pragma once

#include "core/classes/BaseViewModel.h"
#include "core/utils/LineDiff.h"
#include "core/utils/SecretRedaction.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class Logger;
class Timer;

// The texts an editor's log lines start with, naming its configuration.
struct ConfigEditorNames {
    QString loadFailed;  // "Failed to load config: "
    QString saveFailed;  // "Failed to save config: "
    QString parseFailed; // "Config parsing failed during editing (this is ok): "
};

enum class ConfigEditorError { load, save };

// The state every configuration editor holds, whatever its configuration:
// the text as saved and as edited, the text typed by hand (which wins over
// the form while it is set), the diff between the two, loading and failure,
// hidden secrets, values the form refused, and a change made outside the
// editor while it held unsaved edits. ConfigEditorViewModel<Config> adds the
// configurations themselves; each editor adds its provider and its form.
//
// A change of the provider's configuration reloads the editor while nothing
// is unsaved; with unsaved edits the edits stay and outsideChange() is set
// until the user reloads or saves, so a save never overwrites a change the
// user has not seen. A failed save keeps everything and retry() saves again.
class ConfigEditorBase : public BaseViewModel {
    Q_OBJECT
public:
    // Differing middles up to this many table cells are diffed on the spot
    // (well under a millisecond); larger ones after a pause in typing.
    static constexpr qint64 kImmediateDiffCells = 250'000;
    static constexpr int kDiffPauseMs = 300;
    static inline const QString kLineBreakError = QStringLiteral("A value cannot hold a line break");

    ~ConfigEditorBase() override;

    bool loading() const { return loading_; }
    const std::optional<QString> &errorText() const { return error_; }
    std::optional<ConfigEditorError> errorKind() const { return errorKind_; }
    virtual bool hasSavedConfig() const = 0;
    virtual bool hasWorkingConfig() const = 0;
    const std::optional<QString> &rawText() const { return raw_; }

    // The saved configuration written out ("" before the first load).
    const QString &originalConfigText() const { return originalText_; }
    // The typed text when set, else the working configuration written out.
    const QString &workingConfigText() const { return workingText_; }
    bool hasUnsavedChanges() const;
    // Unsaved, nothing refused by the form, and no load or save running.
    bool canSave() const;

    // Secret values show as "****" in the text, the diff, the fields and the
    // previews until shown. While the text holds a hidden value the text
    // panel is read-only, so a mask can never be saved in place of a secret.
    bool secretsShown() const { return secretsShown_; }
    void setSecretsShown(bool shown);
    const QString &shownWorkingText() const { return shownText_; }
    bool textIsMasked() const { return shownText_ != workingText_; }

    // computeDiff(original, working) as shown (secrets masked), empty without
    // a working configuration. While pending it still holds the last diff.
    const QList<DiffLine> &diffLines() const { return shownDiff_; }
    bool diffPending() const { return diffPending_; }

    bool outsideChange() const { return outsideChange_; }

    // A form value that was refused (it would break the file), by key.
    std::optional<QString> fieldError(const QString &key) const;
    bool hasFieldErrors() const { return !fieldErrors_.isEmpty(); }

    QCoro::Task<void> loadConfig();
    QCoro::Task<void> saveConfig();
    // After a failure: loads again after a failed load, saves again after a failed save.
    QCoro::Task<void> retry();
    void resetChanges();
    void updateFromRawText(const QString &text);
    // Drops the edits and loads the provider's configuration (the banner's "Reload").
    QCoro::Task<void> reloadFromProvider();
    void dispose() override;

protected:
    ConfigEditorBase(ConfigEditorNames names, QObject *parent);

    // Listens to the provider whose configuration this editor edits.
    void watchProvider(ChangeNotifier *provider);

    // The configuration type.
    virtual void loadSaved(const QString &text) = 0; // saved = parse(text), working = a copy
    virtual void parseWorking(const QString &text) = 0;
    virtual void resetWorking() = 0; // working = a copy of saved
    virtual QString serializeSaved() const = 0;
    virtual QString serializeWorking() const = 0;
    virtual bool workingEqualsSaved() const = 0;
    virtual bool savedEquals(const QString &text) const = 0;
    virtual QStringList knownSecrets() const = 0;

    // The provider.
    virtual QString providerText() const = 0;
    virtual QCoro::Task<void> providerWrite(QString text) = 0;

    // A manual change (form, typing, Reset): the preset becomes custom.
    virtual void onEdited() {}
    // A reload from the provider after a change there.
    virtual void onReloaded() {}

    // The working configuration was changed by the form: the typed text goes.
    void formChanged();
    // False, with an error at the field, for a value that cannot be written
    // as one line; true (and the field's error cleared) otherwise.
    bool acceptFieldValue(const QString &key, const QString &value);
    // The working configuration was replaced (a preset, Reset to Default).
    void workingReplaced();

    std::shared_ptr<Logger> log_;

private:
    void onProviderChanged();
    void refreshSaved();
    void refreshTexts();
    void refreshDiff();
    void computeDiffNow();
    void remaskDiff();
    QString scrub(const std::exception_ptr &error) const;
    void holdSecrets();

    ConfigEditorNames names_;
    // The rpcpassword and other secrets of the open configurations, hidden
    // from the log while the editor holds them.
    std::vector<SecretHold> secretHolds_;
    bool loading_ = false;
    bool saving_ = false;
    std::optional<QString> error_;
    std::optional<ConfigEditorError> errorKind_;
    std::optional<QString> raw_;
    bool outsideChange_ = false;
    bool secretsShown_ = false;
    QMap<QString, QString> fieldErrors_;

    QString originalText_;
    QStringList originalLines_;
    QString workingText_;
    QString shownText_;

    QList<DiffLine> diff_;
    QList<DiffLine> shownDiff_;
    std::optional<std::pair<QString, QString>> diffedTexts_;
    bool diffPending_ = false;
    Timer *diffTimer_;
    QMetaObject::Connection providerConnection_;
};
