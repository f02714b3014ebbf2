/*
 * Builds a scrolling card from a category and the widgets handed in, with a button that closes the
 * dialog holding it. The constructor nests the parts from the inside out: chip and children in one
 * column, the close row under them, then padding, card, holder and scroll area. Height is measured
 * on the card kept in inner_, while painting fills the panel behind everything.
 */
#include "ui/widgets/dialogs/QuestionContainer.h"

#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskColumn.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/dialogs/ActionHeaderChip.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Caps both sides, and is also the width at which sizeHint() measures the card.
constexpr int kMax = 540;
} // namespace

QuestionContainer::QuestionContainer(const QString &category, const QList<QWidget *> &children, QWidget *parent)
    : VeskWidget(parent) {
    setObjectName(QStringLiteral("questionContainer"));
    setMaximumSize(kMax, kMax);

    QList<QWidget *> top;
    top.append(new ActionHeaderChip(category));
    top.append(children);
    VeskFlexOptions topOptions;
    topOptions.spacing = 4;
    topOptions.trailingSpacing = true;
    topOptions.cross = VeskCrossAlign::stretch;
    topOptions.mainAxisMin = true;
    auto *questions = new VeskColumn(top, topOptions);
    auto *questionsBox = new QWidget;
    auto *qb = new QVBoxLayout(questionsBox);
    // This bottom margin comes on top of the outer column's spacing of 32, which sets the close
    // row well apart from the questions.
    qb->setContentsMargins(0, 0, 0, 32);
    qb->addWidget(questions);

    auto *closeRow = new QWidget;
    auto *cr = new QHBoxLayout(closeRow);
    cr->setContentsMargins(4, 4, 4, 4);
    cr->setSpacing(10);
    cr->addStretch(1);
    VeskButtonOptions ghost;
    ghost.variant = ButtonVariant::ghost;
    auto *close =
        new VeskButton(QStringLiteral("Close"), VeskButton::sync([this] { VeskDialogRoute::closeOf(this); }), ghost);
    close->setObjectName(QStringLiteral("questionClose"));
    // VeskDialogRoute clicks the first visible, enabled default button of its content on Enter, so
    // Enter closes this dialog.
    close->setDefault(true);
    cr->addWidget(close);

    VeskFlexOptions colOptions;
    colOptions.spacing = 32;
    colOptions.cross = VeskCrossAlign::stretch;
    colOptions.mainAxisMin = true;
    auto *col = new VeskColumn(QList<QWidget *>{questionsBox, closeRow}, colOptions);
    auto *padded = new QWidget;
    auto *pl = new QVBoxLayout(padded);
    pl->setContentsMargins(16, 16, 16, 16);
    pl->addWidget(col);

    VeskCardOptions card;
    card.withPadding = true;
    card.bottomPadding = true;
    auto *c = new VeskCard(padded, card);
    inner_ = c;
    auto *scroll = new VeskScrollArea;
    // The card hangs from the top; extra height stays below it.
    auto *holder = new QWidget;
    auto *hl = new QVBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(c);
    hl->addStretch(1);
    scroll->setContent(holder);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(scroll);
}

QSize QuestionContainer::sizeHint() const { return QSize(kMax, heightForWidth(kMax)); }

int QuestionContainer::heightForWidth(int width) const {
    // Asks the card, not the scroll area around it, so the panel grows with its content up to the
    // cap: a card 300 px high gives 300, one of 800 gives 540 and scrolls.
    const int h = inner_->hasHeightForWidth() ? inner_->heightForWidth(width) : inner_->sizeHint().height();
    return qMin(kMax, h);
}

void QuestionContainer::paintEvent(QPaintEvent *) {
    QPainter p(this);
    VeskBoxDecoration d;
    d.color = theme().colors().calloutBackground;
    d.radius = theme().style() == VeskThemeStyle::dorvaneV2 ? theme().chrome().borderRadiusLarge : 4;
    d.paint(p, QRectF(rect()));
}
