#include "ui/pages/walletparts/AddressCopyField.h"

#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QVBoxLayout>

AddressCopyField::AddressCopyField(const QString &accessibleName, QWidget *parent) : QWidget(parent) {
    copy_ = new CopyButton(QString());
    VeskTextFieldOptions f;
    f.hintText = QStringLiteral("Generating deposit address...");
    f.readOnly = true;
    f.suffix = copy_;
    field_ = new VeskTextField(f);
    // Named for what it holds, with the address as its value (not by the
    // hint, which is true only while the address is being made).
    field_->setAccessibleName(accessibleName);
    copy_->setAccessibleName(QStringLiteral("Copy ") + accessibleName.toLower());
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(field_);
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
