/*
 * Runs an edited configuration through loading, editing, diffing, saving and following its
 * provider. Edits of each kind end in refreshTexts, which derives the working text, its masked
 * form and the diff, and then in notifyListeners. The typed text raw_ takes precedence over the
 * working configuration, so form edits, presets, resets and reloads clear it. While saving_ is set
 * provider changes are ignored, and saveConfig looks at the provider once more when its write is
 * done. Parsing, comparison and the provider calls come from the subclass.
 */
#include "ui/pages/configeditors/ConfigEditorBase.h"

#include "core/models/ConfigMask.h"
#include "core/providers/config/ConfigSecrets.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Logger.h"

#include <QPointer>

namespace {
bool holdsLineBreak(const QString &text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}
} // namespace

ConfigEditorBase::ConfigEditorBase(ConfigEditorNames names, QObject *parent)
    : BaseViewModel(parent), log_(Logger::fromLocator()), names_(std::move(names)), diffTimer_(new Timer(this)) {
    diffTimer_->setSingleShot(true);
    connect(diffTimer_, &Timer::timeout, this, [this] {
        computeDiffNow();
        notifyListeners();
    });
}

ConfigEditorBase::~ConfigEditorBase() = default;

void ConfigEditorBase::watchProvider(ChangeNotifier *provider) {
    providerConnection_ = connect(provider, &ChangeNotifier::changed, this, [this] { onProviderChanged(); });
}

bool ConfigEditorBase::hasUnsavedChanges() const {
    // Typed text is compared character by character, so an added blank line counts as unsaved;
    // form edits are compared as configurations.
    if (raw_) return *raw_ != originalText_;
    return !workingEqualsSaved();
}

bool ConfigEditorBase::canSave() const { return hasUnsavedChanges() && !hasFieldErrors() && !loading_; }

void ConfigEditorBase::setSecretsShown(bool shown) {
    if (shown == secretsShown_) return;
    secretsShown_ = shown;
    shownText_ = shown ? workingText_ : ConfigMask::maskText(workingText_);
    // Only the masking changes, so the diff itself is kept and not computed again.
    remaskDiff();
    notifyListeners();
}

std::optional<QString> ConfigEditorBase::fieldError(const QString &key) const {
    const auto it = fieldErrors_.constFind(key);
    if (it == fieldErrors_.constEnd()) return std::nullopt;
    return *it;
}

QCoro::Task<void> ConfigEditorBase::loadConfig() {
    loading_ = true;
    error_.reset();
    errorKind_.reset();
    notifyListeners();
    try {
        // loadSaved replaces the working configuration too, so unsaved form edits end here. This
        // method does not clear raw_; reloadFromProvider and onProviderChanged do that before
        // calling it.
        loadSaved(providerText());
        refreshSaved();
        outsideChange_ = false;
        fieldErrors_.clear();
    } catch (...) {
        const QString why = scrub(std::current_exception());
        log_->e(names_.loadFailed + why);
        error_ = QStringLiteral("Failed to load configuration: ") + why;
        errorKind_ = ConfigEditorError::load;
    }
    loading_ = false;
    refreshTexts();
    notifyListeners();
    co_return;
}

QCoro::Task<void> ConfigEditorBase::saveConfig() {
    if (!hasWorkingConfig() && !raw_) co_return;
    // A refused field value is not in the working configuration: saving now
    // would store something else than the form shows.
    if (hasFieldErrors()) co_return;
    QPointer<ConfigEditorBase> self(this);
    loading_ = true;
    // Keeps a change signal caused by our own write from being taken for an outside change.
    saving_ = true;
    error_.reset();
    errorKind_.reset();
    notifyListeners();
    try {
        // Taken once before the write, so that what is loaded back as saved below is exactly what
        // the provider was given. raw_ is cleared only after success, which lets retry write the
        // same typed text.
        const QString text = raw_ ? *raw_ : serializeWorking();
        co_await providerWrite(text);
        if (!self || isDisposed()) co_return;
        loadSaved(text);
        refreshSaved();
        raw_.reset();
        outsideChange_ = false;
        // onProviderChanged returns at once while saving_ is set, so the flag is cleared before
        // the call below.
        saving_ = false;
        loading_ = false;
        refreshTexts();
        notifyListeners();
        // A change made by someone else while our write ran.
        onProviderChanged();
    } catch (...) {
        if (!self || isDisposed()) co_return;
        const QString why = scrub(std::current_exception());
        log_->e(names_.saveFailed + why);
        error_ = QStringLiteral("Failed to save configuration: ") + why;
        errorKind_ = ConfigEditorError::save;
        saving_ = false;
        loading_ = false;
        notifyListeners();
    }
}

QCoro::Task<void> ConfigEditorBase::retry() {
    if (errorKind_ == ConfigEditorError::save) return saveConfig();
    return loadConfig();
}

void ConfigEditorBase::resetChanges() {
    if (!hasSavedConfig()) return;
    resetWorking();
    raw_.reset();
    fieldErrors_.clear();
    onEdited();
    refreshTexts();
    notifyListeners();
}

void ConfigEditorBase::updateFromRawText(const QString &text) {
    raw_ = text;
    onEdited();
    // The typed text wins over the form, refused values included.
    fieldErrors_.clear();
    try {
        // Half-typed text may fail to parse. That is only logged: raw_ still holds it, is shown,
        // and is what a save would write.
        parseWorking(text);
    } catch (...) {
        log_->d(names_.parseFailed + scrub(std::current_exception()));
    }
    refreshTexts();
    notifyListeners();
}

QCoro::Task<void> ConfigEditorBase::reloadFromProvider() {
    raw_.reset();
    onReloaded();
    return loadConfig();
}

void ConfigEditorBase::dispose() {
    disconnect(providerConnection_);
    diffTimer_->stop();
    BaseViewModel::dispose();
}

void ConfigEditorBase::formChanged() {
    raw_.reset();
    onEdited();
    refreshTexts();
    notifyListeners();
}

bool ConfigEditorBase::acceptFieldValue(const QString &key, const QString &value) {
    if (holdsLineBreak(value)) {
        fieldErrors_.insert(key, kLineBreakError);
        notifyListeners();
        return false;
    }
    // Listeners are not told here: an accepted value is expected to go on to formChanged, which
    // notifies them.
    fieldErrors_.remove(key);
    return true;
}

void ConfigEditorBase::workingReplaced() {
    raw_.reset();
    fieldErrors_.clear();
    refreshTexts();
    notifyListeners();
}

void ConfigEditorBase::onProviderChanged() {
    if (isDisposed() || saving_ || !hasSavedConfig()) return;
    if (savedEquals(providerText())) {
        // Nothing new for the text (a network or flag changed): redraw only.
        notifyListeners();
        return;
    }
    if (hasUnsavedChanges()) {
        outsideChange_ = true;
        notifyListeners();
        return;
    }
    raw_.reset();
    onReloaded();
    detach(loadConfig(), "ConfigEditor.reload");
}

void ConfigEditorBase::holdSecrets() {
    const QStringList values = knownSecrets();
    std::vector<SecretHold> holds;
    holds.reserve(size_t(values.size()));
    // The new holds exist before the old ones are released, so a secret found in both sets is held
    // without a gap.
    for (const QString &value : values) holds.emplace_back(value);
    secretHolds_ = std::move(holds);
}

void ConfigEditorBase::refreshSaved() {
    holdSecrets();
    originalText_ = hasSavedConfig() ? serializeSaved() : QString();
    originalLines_ = originalText_.split(QLatin1Char('\n'));
}

void ConfigEditorBase::refreshTexts() {
    holdSecrets();
    if (raw_) {
        workingText_ = *raw_;
    } else if (!hasWorkingConfig()) {
        workingText_.clear();
    } else {
        try {
            workingText_ = serializeWorking();
        } catch (...) {
            // Values that cannot be written are refused at the field, so this
            // is not reached; if it were, the last good text stays shown.
            log_->d(names_.parseFailed + scrub(std::current_exception()));
        }
    }
    shownText_ = secretsShown_ ? workingText_ : ConfigMask::maskText(workingText_);
    refreshDiff();
}

void ConfigEditorBase::refreshDiff() {
    if (!hasSavedConfig() || !hasWorkingConfig()) {
        diffTimer_->stop();
        diffedTexts_.reset();
        diff_.clear();
        shownDiff_.clear();
        diffPending_ = false;
        return;
    }
    // An edit undone before the timer fired lands here: diff_ already matches both texts, so the
    // waiting run is cancelled.
    if (diffedTexts_ && diffedTexts_->first == originalText_ && diffedTexts_->second == workingText_) {
        diffTimer_->stop();
        diffPending_ = false;
        return;
    }
    // A table of 500 by 500 makes 250,000 cells and is still diffed at once; one cell more means
    // waiting 300 ms.
    if (diffWorkSize(originalLines_, workingText_.split(QLatin1Char('\n'))) <= kImmediateDiffCells) {
        diffTimer_->stop();
        computeDiffNow();
        return;
    }
    // A large rewrite: wait until typing pauses, keeping the last diff shown.
    diffPending_ = true;
    diffTimer_->start(kDiffPauseMs);
}

void ConfigEditorBase::computeDiffNow() {
    // Reads the texts as they are now, not as they were when the timer was started.
    diff_ = computeDiff(originalLines_, workingText_.split(QLatin1Char('\n')));
    diffedTexts_.emplace(originalText_, workingText_);
    diffPending_ = false;
    remaskDiff();
}

void ConfigEditorBase::remaskDiff() {
    if (secretsShown_) {
        shownDiff_ = diff_;
        return;
    }
    shownDiff_.clear();
    shownDiff_.reserve(diff_.size());
    // The diff was made from unmasked lines, so a changed secret still shows as a change even when
    // both sides mask to the same text.
    for (const DiffLine &line : diff_) {
        // The two-character prefix stays in front of the masked line.
        const QString body = line.text.mid(2);
        const QString masked = ConfigMask::maskLine(body);
        shownDiff_.append(
            masked.size() == body.size() && masked == body ? line : DiffLine{line.text.left(2) + masked, line.type});
    }
}

QString ConfigEditorBase::scrub(const std::exception_ptr &error) const {
    // An exception's message can quote the configuration, so known secrets are removed before it
    // goes to the log or to error_.
    return scrubSecrets(LogError(error).text, knownSecrets());
}
