#include "ui/pages/walletparts/AddressCopyField.h"

#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/inputs/ElidedLineText.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

AddressCopyField::AddressCopyField(const QString &accessibleName, Lines lines, QWidget *parent) : QWidget(parent) {
    copy_ = new CopyButton(QString());
    VeskTextFieldOptions f;
    f.hintText = QStringLiteral("Generating deposit address...");
    f.readOnly = true;
    f.suffix = copy_;
    // From one line, growing by a line each time the width runs out; an
    // address has no blank to break at, so it breaks between any two
    // characters, and a selection copies it without the breaks.
    if (lines == Lines::wrapped) f.minLines = 1;
    field_ = new VeskTextField(f);
    // Named for what it holds, with the address as its value (not by the
    // hint, which is true only while the address is being made).
    field_->setAccessibleName(accessibleName);
    copy_->setAccessibleName(QStringLiteral("Copy ") + accessibleName.toLower());
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(field_);
    // On one line the copy button makes the box taller than the text: the
    // line stands in the box's middle, as a one-line field's does.
    if (QPlainTextEdit *editor = field_->textEdit()) field_->box()->layout()->setAlignment(editor, Qt::AlignVCenter);
}

void AddressCopyField::showAddress(const std::optional<QString> &address, const QString &waiting) {
    const QString text = address.value_or(QString());
    if (field_->text() != text) field_->setText(text);
    copy_->setCopyText(text);
    const LoadingDetails loading{!address.has_value(), waiting};
    const std::optional<LoadingDetails> &current = field_->options().loading;
    if (!current || current->enabled != loading.enabled || current->description != loading.description)
        field_->setLoading(loading);
}

void AddressCopyField::elideInMiddle() {
    if (elision_ || !field_->lineEdit()) return;
    elision_ = new ElidedLineText(field_->lineEdit(), Qt::ElideMiddle);
}

QString AddressCopyField::shownText() const { return elision_ ? elision_->shownText() : field_->text(); }
