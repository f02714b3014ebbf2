/*
 * Shows a status text folded to three lines, with a button to unfold it. A new text, a resize and
 * a press of the button each end in apply(), which sets the text, the line limit, the height and
 * the button from text_ and expanded_. Whether the button is needed is found by laying the text
 * out separately at the width left beside the button column.
 */
#include "ui/frame/daemon/DaemonStatusBlock.h"

#include "ui/frame/daemon/DaemonCardRules.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {
// Counts wrapped lines without painting, one layout per paragraph. An empty paragraph still counts
// as a line: "a", a blank line and "b" give 3.
int linesNeeded(const QString &text, const QFont &font, qreal width) {
    int lines = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption opt;
        // Breaks inside a word when it does not fit, so a long path counts as the several lines it
        // fills.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        int n = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            ++n;
        }
        layout.endLayout();
        lines += qMax(1, n);
    }
    return lines;
}
} // namespace

DaemonStatusBlock::DaemonStatusBlock(QWidget *parent)
    : QWidget(parent), view_(new VeskTextView(QStringLiteral(" "), DaemonCardRules::daemonStatusStyle())),
      toggle_(new VeskButton(QStringLiteral("Show more"), VeskButton::sync([this] {
                                 expanded_ = !expanded_;
                                 apply();
                             }),
                             VeskButtonOptions{.variant = ButtonVariant::ghost, .small = true})) {
    setObjectName(QStringLiteral("daemonStatusBlock"));
    view_->setObjectName(QStringLiteral("daemonStatusText"));
    toggle_->setObjectName(QStringLiteral("daemonStatusToggle"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(view_, 1, Qt::AlignTop);
    auto *column = new QWidget;
    // The column keeps its width while the button is hidden. Otherwise showing the button would
    // narrow the text and could change the very line count that decides on it.
    column->setFixedWidth(kButtonColumn);
    auto *c = new QVBoxLayout(column);
    c->setContentsMargins(0, 0, 0, 0);
    c->addWidget(toggle_, 0, Qt::AlignTop | Qt::AlignRight);
    c->addStretch(1);
    row->addWidget(column);
    apply();
}

void DaemonStatusBlock::setText(const QString &text) {
    // expanded_ is left alone when the text changes, so an unfolded block stays unfolded.
    if (text == text_) return;
    text_ = text;
    apply();
}

bool DaemonStatusBlock::isLong() const {
    if (text_.trimmed().isEmpty()) return false;
    const VeskTheme &holder = VeskTheme::holderFor(this);
    const QFont font = DaemonCardRules::daemonStatusStyle().font(holder.data(), holder.kitTextScale());
    // At least 1, as the widget can be narrower than the button column before it is laid out.
    const qreal width = qMax(1, this->width() - kButtonColumn);
    return linesNeeded(text_, font, width) > 3;
}

void DaemonStatusBlock::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // A new width changes the wrapping, and with it the need for the button.
    apply();
}

void DaemonStatusBlock::apply() {
    const bool blank = text_.trimmed().isEmpty();
    // A trailing line break or blank would leave an empty last line.
    QString shown = text_;
    while (!shown.isEmpty() && shown.back().isSpace()) shown.chop(1);
    // A single space stands in for a blank text, so the view still has a line to show.
    view_->setText(blank ? QStringLiteral(" ") : shown);
    setToolTip(blank ? QString() : shown);
    VeskTextStyle s = view_->textStyle();
    const bool fold = !expanded_;
    s.maxLines = fold ? std::optional<int>(3) : std::nullopt;
    s.ellipsis = fold;
    view_->setTextStyle(s);
    const int row = DaemonCardRules::daemonStatusRowHeight(this);
    // Three lines high even for a short text: with a row of 15 the view takes 45, whatever the
    // message, and the card keeps its height as messages change.
    if (fold) view_->setFixedHeight(3 * row);
    else {
        // Undoes both limits setFixedHeight had set, so the unfolded text can grow.
        view_->setMinimumHeight(0);
        view_->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    toggle_->setVisible(isLong());
    toggle_->setLabel(expanded_ ? QStringLiteral("Show less") : QStringLiteral("Show more"));
    updateGeometry();
}
