#include "ui/widgets/inputs/ElidedLineText.h"

#include "ui/widgets/core/VeskElision.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

ElidedLineText::ElidedLineText(QLineEdit *line, Qt::TextElideMode mode) : QObject(line), line_(line), mode_(mode) {
    VeskElision::markOnPurpose(line_);
    line_->installEventFilter(this);
    connect(line_, &QLineEdit::textChanged, this, &ElidedLineText::textChanged);
    textChanged();
    line_->update();
}

QRect ElidedLineText::textRoom() const {
    // QLineEdit keeps 2 px of its own on each side of its text.
    return line_->contentsRect().marginsRemoved(line_->textMargins()).adjusted(2, 0, -2, 0);
}

QString ElidedLineText::shownText() const {
    if (line_->hasFocus()) return line_->text();
    return line_->fontMetrics().elidedText(line_->text(), mode_, textRoom().width());
}

void ElidedLineText::textChanged() {
    const QString whole = line_->text();
    const bool cut = !whole.isEmpty() && line_->fontMetrics().elidedText(whole, mode_, textRoom().width()) != whole;
    const QString offer = cut ? whole : QString();
    if (offer == offered_) return;
    // A tooltip set by hand is left alone; the cut hint's gives way, as the
    // hint does to the text.
    const QString tip = line_->toolTip();
    if (tip.isEmpty() || tip == offered_ || tip == line_->placeholderText()) line_->setToolTip(offer);
    line_->setAccessibleDescription(offer);
    offered_ = offer;
}

bool ElidedLineText::eventFilter(QObject *watched, QEvent *event) {
    if (watched != line_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::StyleChange: textChanged(); break;
    case QEvent::Paint: {
        const QString shown = shownText();
        if (shown == line_->text() || line_->text().isEmpty()) break;
        // Instead of the line's own painting, which would run the whole text
        // on under the cut one; without the focus it shows no caret.
        QPainter p(line_);
        p.setFont(line_->font());
        p.setPen(line_->palette().color(line_->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        p.drawText(textRoom(), int(Qt::AlignLeft | Qt::AlignVCenter), shown);
        return true;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
