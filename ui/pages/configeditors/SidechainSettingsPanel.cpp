/*
 * Builds a column of setting controls once and afterwards only updates their values. The model's
 * reference settings decide at construction which address fields and log rows exist. A user's
 * change goes to the model's updateSetting(), and refresh() brings the resulting state back,
 * finding each address field by its key in fields_. Values are written only where they differ, so
 * a refresh does not disturb the field being typed in.
 */
#include "ui/pages/configeditors/SidechainSettingsPanel.h"

#include "ui/pages/configeditors/EditorText.h"

#include "ui/pages/configeditors/SidechainConfEditorViewModel.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSeparator.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskSwitch.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
QList<VeskDropdownItem<QString>> levelItems() {
    QList<VeskDropdownItem<QString>> out;
    for (const QString &l : SidechainConfEditorViewModel::kLogLevels) out.append(VeskDropdownItem<QString>(l, l));
    return out;
}
} // namespace

SidechainSettingsPanel::SidechainSettingsPanel(SidechainConfEditorViewModel &model, bool singleRows, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sidechainSettings"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Everything sits in this inner widget so that refresh() can hide the controls together while
    // the panel keeps its place in the layout.
    content_ = new QWidget;
    auto *col = new QVBoxLayout(content_);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(0);
    col->addWidget(VeskText::primary15(QStringLiteral("Settings"), boldText()));
    col->addSpacing(12);

    network_ = VeskText::secondary13(QString());
    network_->setObjectName(QStringLiteral("settingsNetwork"));
    col->addWidget(controlRow(QStringLiteral("Network"), network_, singleRows, false));
    // The callbacks keep this pointer after the constructor returns, so the model has to outlive
    // the panel's controls.
    SidechainConfEditorViewModel *m = &model;
    // Switching off stores "false" and does not remove the key, so the choice stays visible in the
    // text.
    headless_ = new VeskSwitch(false, [m](bool on) {
        m->updateSetting(QStringLiteral("headless"), on ? QStringLiteral("true") : QStringLiteral("false"));
    });
    headless_->setObjectName(QStringLiteral("settingsHeadless"));
    headless_->setAccessibleName(QStringLiteral("Headless Mode"));
    col->addWidget(controlRow(QStringLiteral("Headless Mode"), headless_, singleRows, true));
    // Starts without a choice; the first refresh() selects the model's level.
    logLevel_ = new VeskDropdownButton<QString>(levelItems(), std::nullopt,
                                                [m](QString v) { m->updateSetting(QStringLiteral("log-level"), v); });
    logLevel_->setObjectName(QStringLiteral("settingsLogLevel"));
    logLevel_->setAccessibleName(QStringLiteral("Log Level"));
    col->addWidget(controlRow(QStringLiteral("Log Level"), logLevel_, singleRows, false));
    // The row exists only for products whose defaults have the key. Otherwise logLevelFile_ stays
    // null, which is why refresh() tests it.
    if (model.hasLogLevelFile()) {
        logLevelFile_ = new VeskDropdownButton<QString>(
            levelItems(), std::nullopt, [m](QString v) { m->updateSetting(QStringLiteral("log-level-file"), v); });
        logLevelFile_->setObjectName(QStringLiteral("settingsLogLevelFile"));
        logLevelFile_->setAccessibleName(QStringLiteral("Log Level (File)"));
        col->addWidget(controlRow(QStringLiteral("Log Level (File)"), logLevelFile_, singleRows, false));
    }

    // Capturing by reference is fine for this helper, as it runs only inside the constructor.
    auto addFields = [&](const QString &heading, const QStringList &keys) {
        col->addSpacing(20);
        col->addWidget(VeskText::primary13(heading, boldText()));
        col->addSpacing(8);
        for (const QString &key : keys) {
            const QString label = SidechainConfEditorViewModel::addressLabel(key).value_or(key);
            col->addWidget(VeskText::secondary12(label));
            col->addSpacing(4);
            VeskTextFieldOptions o;
            o.hintText = label;
            // This callback outlives the loop, so it copies the key and the model pointer.
            o.onChanged = [m, key](const QString &text) { m->updateSetting(key, text); };
            auto *f = new VeskTextField(o);
            f->setObjectName(QStringLiteral("setting-") + key);
            f->setAccessibleName(label);
            fields_.insert(key, f);
            col->addWidget(f);
            col->addSpacing(12);
        }
    };
    addFields(QStringLiteral("Network Addresses"), model.networkAddressKeys());
    addFields(QStringLiteral("Mainchain Connection"), model.mainchainKeys());
    col->addStretch(1);
    auto *scroll = new VeskScrollArea;
    scroll->setContent(content_);
    outer->addWidget(scroll);
}

// Lays a row out in one of three ways. With singleRows the label and control share a line above a
// separator, and spread has no effect. Without it, spread puts both on one line, as for the
// headless switch, and otherwise the control goes below its label.
QWidget *SidechainSettingsPanel::controlRow(const QString &label, QWidget *control, bool singleRows, bool spread) {
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    if (singleRows) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 8, 0, 8);
        row->addWidget(VeskText::primary13(label), 1, Qt::AlignVCenter);
        row->addWidget(control, 0, Qt::AlignVCenter);
        col->addLayout(row);
        col->addWidget(new VeskSeparator);
        w->setMinimumHeight(44);
        return w;
    }
    if (spread) {
        auto *row = new QHBoxLayout;
        row->addWidget(VeskText::secondary12(label), 1, Qt::AlignVCenter);
        row->addWidget(control, 0, Qt::AlignVCenter);
        col->addLayout(row);
    } else {
        col->addWidget(VeskText::secondary12(label));
        col->addWidget(control, 0, Qt::AlignLeft);
    }
    col->addSpacing(12);
    return w;
}

// Without a working configuration the content is hidden but still updated; the model's getters
// then give their defaults, such as DEBUG for the log level.
void SidechainSettingsPanel::refresh(const SidechainConfEditorViewModel &m) {
    content_->setVisible(m.hasWorkingConfig());
    if (network_->text() != m.network()) network_->setText(m.network());
    if (headless_->value() != m.headless()) headless_->setValue(m.headless());
    if (logLevel_->value() != m.logLevel()) logLevel_->setValue(m.logLevel());
    if (logLevelFile_ && logLevelFile_->value() != m.logLevelFile()) logLevelFile_->setValue(m.logLevelFile());
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        const QString want = m.settingValue(it.key());
        // An emptied field shows the reference value once the key is gone;
        // a refused value stays as typed beside its error.
        const std::optional<QString> error = m.fieldError(it.key());
        // After typing 8332 the model holds 8332 too, so the text is not set again and the cursor
        // stays where it is. Text changed in the other panel differs from the field and is
        // written.
        if (it.value()->text() != want && !error) it.value()->setText(want);
        // Set on every pass, with or without an error, so that an old message goes away once the
        // value is accepted.
        it.value()->setError(error);
    }
}
