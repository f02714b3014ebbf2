/*
 * Builds an onboarding tile from child widgets in a layout and paints only the background itself,
 * beneath them. The filled flag, fixed at construction, decides the background, the text colours
 * and whether a spinner exists. Text colours are pushed into the children by applyColors, so they
 * are set again on a theme change, while paintEvent reads the theme afresh each time.
 */
#include "ui/pages/wallet/WelcomeTile.h"

#include "ui/theme/VeskRadius.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

WelcomeTile::WelcomeTile(const QString &label, const QString &note, bool filled, QWidget *parent)
    : VeskWidget(parent), filled_(filled) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    VeskTextOptions bold;
    bold.bold = true;
    label_ = VeskText::primary15(label, bold);
    label_->setObjectName(QStringLiteral("tileLabel"));
    if (filled_) {
        spinner_ = new VeskCircularProgressIndicator(2.0, QColor(Qt::white));
        spinner_->setFixedSize(16, 16);
        spinner_->hide();
        top->addWidget(spinner_);
    }
    top->addWidget(label_, 1);
    col->addLayout(top);
    VeskTextOptions wrap;
    wrap.ellipsis = false;
    note_ = VeskText::secondary12(note, wrap);
    note_->setObjectName(QStringLiteral("tileNote"));
    col->addWidget(note_);
    col->addStretch(1);
    // Mouse events pass through the tile and its children to the widget beneath, so clicks have to
    // be handled there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    applyColors();
}

void WelcomeTile::setLabel(const QString &label) { label_->setText(label); }
QString WelcomeTile::label() const { return label_->text(); }

void WelcomeTile::setBusy(bool busy) {
    // The bordered tile has no spinner, so setting it busy does nothing and isBusy stays false.
    if (spinner_) spinner_->setVisible(busy);
}

// Asks isHidden, not isVisible: a spinner switched on counts as busy even while the tile itself is
// not on screen.
bool WelcomeTile::isBusy() const { return spinner_ && !spinner_->isHidden(); }

void WelcomeTile::setDimmed(bool dimmed) {
    if (dimmed == dimmed_) return;
    dimmed_ = dimmed;
    update();
}

void WelcomeTile::themeChanged() {
    applyColors();
    VeskWidget::themeChanged();
}

void WelcomeTile::applyColors() {
    if (!filled_) return;
    // White on the primary colour, as the look's primary buttons draw.
    const QColor text = theme().colors().primaryButtonText;
    // Starts from the label's present style so that only the colour changes.
    VeskTextStyle s = label_->textStyle();
    s.color = text;
    label_->setTextStyle(s);
    s = note_->textStyle();
    s.color = text;
    note_->setTextStyle(s);
    if (spinner_) spinner_->setColor(text);
}

void WelcomeTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeskColor &c = theme().colors();
    const qreal radius = veskRadius(theme().chrome(), VeskRadius::regular);
    // Applies to this painter only; the child widgets draw themselves.
    if (dimmed_) p.setOpacity(0.6);
    if (filled_) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.primaryButtonBackground);
        p.drawRoundedRect(QRectF(rect()), radius, radius);
    } else {
        p.setPen(QPen(c.border, 1));
        p.setBrush(Qt::NoBrush);
        // A 1 px pen is centred on its path, so the half-pixel inset keeps the border inside: at
        // width 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
}
