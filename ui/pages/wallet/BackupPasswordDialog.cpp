/*
 * Builds the password prompt for an encrypted backup and turns the way it was closed into an
 * optional password. The content closes its own dialog through VeskDialogRoute::closeOf(), with
 * the typed text or with no value. showBackupPasswordDialog() awaits that answer as a QVariant and
 * maps it to the optional.
 */
#include "ui/pages/wallet/BackupPasswordDialog.h"

#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogPanel.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kMaxWidth = 400;
const QString kTitle = QStringLiteral("Encrypted wallet backup");
} // namespace

QWidget *backupPasswordDialogContent(const QString &message) {
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("backupPasswordDialog"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(24, 24, 24, 20);
    col->setSpacing(12);
    VeskTextOptions bold;
    bold.bold = true;
    col->addWidget(VeskText::primary20(kTitle, bold));
    auto *text = VeskText::secondary13(message);
    text->setObjectName(QStringLiteral("backupPasswordMessage"));
    col->addWidget(text);

    // The field and the buttons close the dialog that holds them with what they give.
    auto *fieldHolder = new QWidget;
    auto *fieldCol = new QVBoxLayout(fieldHolder);
    fieldCol->setContentsMargins(0, 0, 0, 0);
    VeskTextFieldOptions o;
    o.label = QStringLiteral("Password");
    o.hintText = QStringLiteral("Enter wallet password");
    o.obscureText = true;
    o.autofocus = true;
    o.maxLines = 1;
    // Captures the holder because the field doesn't exist yet while its options are being filled;
    // the holder sits in the same dialog, which is enough for closeOf().
    o.onSubmitted = [fieldHolder](const QString &password) { VeskDialogRoute::closeOf(fieldHolder, password); };
    auto *field = new VeskTextField(o);
    field->setObjectName(QStringLiteral("backupPassword"));
    fieldCol->addWidget(field);
    col->addWidget(fieldHolder);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    VeskButtonOptions link;
    link.variant = ButtonVariant::link;
    auto *cancel = new VeskButton(QStringLiteral("Cancel"),
                                  VeskButton::sync([content] { VeskDialogRoute::closeOf(content); }), link);
    cancel->setObjectName(QStringLiteral("backupPasswordCancel"));
    auto *restore =
        new VeskButton(QStringLiteral("Restore"),
                       VeskButton::sync([content, field] { VeskDialogRoute::closeOf(content, field->text()); }));
    restore->setObjectName(QStringLiteral("backupPasswordRestore"));
    restore->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(restore);
    col->addLayout(row);
    return new VeskDialogPanel(content, kMaxWidth);
}

// Takes the message by value: the coroutine keeps its own copy across the wait, whatever becomes
// of the caller's string.
QCoro::Task<std::optional<QString>> showBackupPasswordDialog(QWidget *context, QString message) {
    const auto build = [message]() -> QWidget * { return backupPasswordDialogContent(message); };
    const QVariant answer = co_await VeskDialogs::showVeskDialog(context, kTitle, build);
    // An invalid variant means no answer was given. An empty password still arrives as a valid
    // variant holding an empty string, so the caller can tell "" from nullopt.
    if (!answer.isValid()) co_return std::nullopt;
    co_return answer.toString();
}
