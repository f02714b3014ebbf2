/*
 * Presents one configuration option as a label with a dropdown, a toggle or a text field, the last
 * optionally with a Browse button. The spec's control type decides in the constructor which widget
 * pointer is set, and the other methods go by those pointers. User input leaves through onChanged_
 * with the option's key, and setValue brings the editor's state back in. Since that happens again
 * and again while the user types, setValue touches a widget only where something differs.
 */
#include "ui/pages/configeditors/OptionRow.h"

#include "ui/pages/configeditors/EditorText.h"

#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskBesideOrBelow.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/feedback/VeskTooltip.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskToggle.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

OptionRow::OptionRow(OptionRowSpec spec, Changed onChanged, Browse browse, QWidget *parent)
    : QWidget(parent), spec_(std::move(spec)), onChanged_(std::move(onChanged)), browseFn_(std::move(browse)) {
    setObjectName(QStringLiteral("option-") + spec_.key);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 16);
    col->setSpacing(8);
    auto *label = VeskText::primary15(spec_.label, boldText());
    label->setObjectName(QStringLiteral("optionLabel"));
    if (!spec_.description.isEmpty()) {
        new VeskTooltip(label, spec_.description);
        label->setAccessibleDescription(spec_.description);
    }
    col->addWidget(label);

    const QString key = spec_.key;
    switch (spec_.control) {
    case OptionRowSpec::Control::dropdown: {
        QList<VeskDropdownItem<QString>> items;
        for (const QString &c : spec_.choices) items.append(VeskDropdownItem<QString>(c, c));
        dropdown_ = new VeskDropdownButton<QString>(
            items, std::nullopt, [this, key](QString v) { onChanged_(key, v); }, spec_.hint);
        dropdown_->setAccessibleName(spec_.label);
        // The option column has a fixed width: a long choice is cut there.
        dropdown_->setCutsToFit(true);
        col->addWidget(dropdown_, 0, Qt::AlignLeft);
        break;
    }
    case OptionRowSpec::Control::toggle:
        // Switching off reports offValue rather than no value, so the key is written out
        // explicitly and not removed.
        toggle_ = new VeskToggle(
            false, [this, key](bool on) { onChanged_(key, on ? spec_.onValue : spec_.offValue); }, spec_.key);
        col->addWidget(toggle_, 0, Qt::AlignLeft);
        break;
    case OptionRowSpec::Control::field:
    case OptionRowSpec::Control::file:
    case OptionRowSpec::Control::directory: {
        VeskTextFieldOptions o;
        o.hintText = spec_.hint;
        o.suffixText = spec_.unit;
        // Blank text removes the key.
        o.onChanged = [this, key](const QString &text) {
            // Blank text is reported as no value; any other text is passed on untrimmed.
            onChanged_(key, text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text));
        };
        field_ = new VeskTextField(o);
        field_->setAccessibleName(spec_.label);
        if (field_->lineEdit()) field_->lineEdit()->setAccessibleName(spec_.label);
        // A plain field is complete here. File and directory options go on to get the Browse
        // button, so browse() can count on field_ being set.
        if (spec_.control == OptionRowSpec::Control::field) {
            col->addWidget(field_);
            break;
        }
        VeskButtonOptions b;
        b.variant = ButtonVariant::outline;
        b.small = true;
        browse_ = new VeskButton(
            QStringLiteral("Browse"), [this]() -> QCoro::Task<void> { return this->browse(); }, b);
        browse_->setObjectName(QStringLiteral("optionBrowse"));
        browse_->setAccessibleName(QStringLiteral("Browse for ") + spec_.label);
        // The column is of a fixed width: at a large text size the button
        // goes under the field rather than past the column's edge.
        col->addLayout(new VeskBesideOrBelow(field_, browse_, 8));
        break;
    }
    }
}

// Writes the editor's state into whichever control the row has, without disturbing what the user
// is typing.
void OptionRow::setValue(const std::optional<QString> &value, const std::optional<QString> &error, bool secretsShown) {
    if (dropdown_) {
        std::optional<QString> shown = value ? value : spec_.fallback;
        // A value outside the choices, for instance one typed by hand into the text, leaves the
        // dropdown without a selection instead of showing an entry it does not have.
        if (shown && !spec_.choices.contains(*shown)) shown.reset();
        if (dropdown_->value() != shown) dropdown_->setValue(shown);
    }
    if (toggle_) {
        // Both spellings count as on, whatever onValue is. A missing value compares unequal to
        // both and shows as off; the fallback plays no part for toggles.
        const bool on = value == QStringLiteral("1") || value == QStringLiteral("true");
        if (toggle_->value() != on) toggle_->setValue(on);
    }
    if (field_) {
        const QString text = value.value_or(QString());
        const QString current = field_->text();
        // Blank text stands for no value, and a refused value stays as typed
        // beside its error: neither is replaced.
        const bool same = current == text || (text.isEmpty() && current.trimmed().isEmpty());
        if (!same && !error) field_->setText(text);
        // shownError_ remembers the last error passed to the field, so an unchanged one is not set
        // again on every refresh.
        if (error != shownError_) {
            shownError_ = error;
            field_->setError(error);
        }
        if (QLineEdit *line = field_->lineEdit()) {
            // Worked out on every refresh, so a secret field follows secretsShown as it is
            // switched.
            const auto mode = spec_.secret && !secretsShown ? QLineEdit::Password : QLineEdit::Normal;
            if (line->echoMode() != mode) line->setEchoMode(mode);
        }
    }
}

void OptionRow::setHint(const QString &hint) {
    // Rows without a text field ignore this. Comparing with the placeholder first keeps repeated
    // renders from setting the same hint again.
    if (field_ && field_->lineEdit() && field_->lineEdit()->placeholderText() != hint) field_->setHintText(hint);
}

// Asks the browse function for a path, starting from the field's current text, and does nothing if
// none was supplied.
QCoro::Task<void> OptionRow::browse() {
    if (!browseFn_) co_return;
    // The row can be deleted while the choice is awaited, so no member may be used until this
    // pointer has been tested.
    QPointer<OptionRow> self(this);
    const std::optional<QString> chosen = co_await browseFn_(spec_, field_->text());
    // No choice leaves both the field and the setting as they were.
    if (!self || !chosen) co_return;
    field_->setText(*chosen);
    // Reports the chosen path to the editor in the same way as a typed one, so that it reaches the
    // configuration and not just the field.
    onChanged_(spec_.key, *chosen);
}
