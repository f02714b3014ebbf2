#include "ui/pages/walletparts/AddressCopyField.h"

#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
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
    offerWholeAddress();
    const LoadingDetails loading{!address.has_value(), waiting};
    const std::optional<LoadingDetails> &current = field_->options().loading;
    if (!current || current->enabled != loading.enabled || current->description != loading.description)
        field_->setLoading(loading);
}

void AddressCopyField::elideInMiddle() {
    if (elides_ || !field_->lineEdit()) return;
    elides_ = true;
    field_->lineEdit()->installEventFilter(this);
    offerWholeAddress();
    field_->lineEdit()->update();
}

QRect AddressCopyField::textRoom() const {
    QLineEdit *line = field_->lineEdit();
    // QLineEdit keeps 2 px of its own on each side of its text.
    return line->contentsRect().marginsRemoved(line->textMargins()).adjusted(2, 0, -2, 0);
}

QString AddressCopyField::shownText() const {
    QLineEdit *line = field_->lineEdit();
    if (!line || !elides_ || line->hasFocus()) return field_->text();
    return line->fontMetrics().elidedText(line->text(), Qt::ElideMiddle, textRoom().width());
}

void AddressCopyField::offerWholeAddress() {
    QLineEdit *line = field_->lineEdit();
    if (!elides_ || !line) return;
    const QString whole = line->text();
    const bool cut =
        !whole.isEmpty() && line->fontMetrics().elidedText(whole, Qt::ElideMiddle, textRoom().width()) != whole;
    const QString offer = cut ? whole : QString();
    if (offer == offered_) return;
    // A tooltip set by hand is left alone; the cut hint's gives way, as the
    // hint does to the address.
    const QString tip = line->toolTip();
    if (tip.isEmpty() || tip == offered_ || tip == line->placeholderText()) line->setToolTip(offer);
    line->setAccessibleDescription(offer);
    offered_ = offer;
}

bool AddressCopyField::eventFilter(QObject *watched, QEvent *event) {
    QLineEdit *line = field_->lineEdit();
    if (watched != line) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::StyleChange: offerWholeAddress(); break;
    case QEvent::Paint: {
        const QString shown = shownText();
        if (shown == line->text() || line->text().isEmpty()) break;
        QPainter p(line);
        p.setFont(line->font());
        p.setPen(line->palette().color(line->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        p.drawText(textRoom(), int(Qt::AlignLeft | Qt::AlignVCenter), shown);
        return true;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}
