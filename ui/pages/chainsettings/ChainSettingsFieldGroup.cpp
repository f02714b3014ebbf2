#include "ui/pages/chainsettings/ChainSettingsFieldGroup.h"

#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int kLabelWidth = 150;
constexpr int kLabelGap = 16;
} // namespace

ChainSettingsFieldGroup::ChainSettingsFieldGroup(QWidget *parent) : VeskWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(12, 0, 12, 0);
    layout_->setSpacing(0);
}

ChainSettingsFieldGroup::Row ChainSettingsFieldGroup::addWidgetRow(const QString &label, QWidget *value) {
    if (!rows_.isEmpty()) {
        // The divider: painted in paintEvent over this 1-px spacer.
        auto *line = new QWidget;
        line->setFixedHeight(1);
        lines_.append(line);
        layout_->addWidget(line);
    }
    auto *row = new QWidget;
    Sides sides;
    sides.row = new QHBoxLayout(row);
    sides.row->setContentsMargins(0, 8, 0, 8);
    sides.row->setSpacing(0);
    // Each side at the top of a column of its own, whose top margin puts
    // the first line of the label and of the value on one baseline.
    sides.label = new QVBoxLayout;
    sides.value = new QVBoxLayout;
    Row r;
    r.label = VeskText::secondary13(label);
    r.value = value;
    for (QVBoxLayout *side : {sides.label, sides.value}) {
        side->setContentsMargins(0, 0, 0, 0);
        side->setSpacing(0);
    }
    sides.label->addWidget(r.label, 0, Qt::AlignTop);
    sides.value->addWidget(value, 0, Qt::AlignTop);
    sides.row->addLayout(sides.label);
    sides.row->addLayout(sides.value, 1);
    layout_->addWidget(row);
    rows_.append(r);
    sides_.append(sides);
    fitLabels();
    return r;
}

ChainSettingsFieldGroup::Row ChainSettingsFieldGroup::addRow(const QString &label, const QString &value,
                                                             bool copyable) {
    auto *text = new VeskSelectableText(value);
    text->setAccessibleName(label);
    QWidget *holder = text;
    CopyButton *copy = nullptr;
    if (copyable) {
        holder = new QWidget;
        auto *h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(16);
        // At the top, not in the middle of the taller copy button.
        h->addWidget(text, 1, Qt::AlignTop);
        copy = new CopyButton(value);
        copy->setAccessibleName(QStringLiteral("Copy ") + label);
        h->addWidget(copy, 0, Qt::AlignTop);
    }
    Row r = addWidgetRow(label, holder);
    r.copy = copy;
    rows_.last().copy = copy;
    return r;
}

int ChainSettingsFieldGroup::labelWidth() const {
    // The column is sized for the labels at 100 %. A larger text widens it
    // as far as the widest label and a gap need (never past the column
    // grown with the text), so a label never runs into its value and the
    // value keeps what room is left.
    int widest = 0;
    for (const Row &r : rows_) widest = qMax(widest, r.label->sizeHint().width());
    return qBound(kLabelWidth, widest + kLabelGap, int(std::lround(kLabelWidth * textScale())));
}

int ChainSettingsFieldGroup::leastLabelWidth() const {
    // A label may wrap between its words, never inside one.
    qreal widest = 0;
    for (const Row &r : rows_) {
        const QFontMetricsF fm(r.label->currentFont());
        for (const QString &word : r.label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = qMax(widest, fm.horizontalAdvance(word));
    }
    return qMin(labelWidth(), int(std::ceil(widest)) + kLabelGap);
}

int ChainSettingsFieldGroup::widestValue() const {
    int widest = 0;
    for (const Row &r : rows_) widest = qMax(widest, r.value->minimumSizeHint().width());
    return widest;
}

QSize ChainSettingsFieldGroup::minimumSizeHint() const {
    const QMargins m = layout_->contentsMargins();
    // Stacked, a row is as wide as its value or a label's longest word.
    return QSize(m.left() + qMax(leastLabelWidth() - kLabelGap, widestValue()) + m.right(),
                 VeskWidget::minimumSizeHint().height());
}

void ChainSettingsFieldGroup::fitLabels() {
    const QMargins m = layout_->contentsMargins();
    const int room = width() - m.left() - m.right() - widestValue();
    const int column = labelWidth();
    const bool stacked = room < leastLabelWidth();
    // A label narrowed below its column wraps, and the gap to its value
    // becomes the row's spacing.
    const bool narrowed = !stacked && room < column;
    const int width = stacked ? QWIDGETSIZE_MAX : narrowed ? room - kLabelGap : column;
    const int spacing = stacked ? 4 : narrowed ? kLabelGap : 0;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        const Row &r = rows_[i];
        if (r.label->minimumWidth() != (stacked ? 0 : width) || r.label->maximumWidth() != width) {
            r.label->setMinimumWidth(stacked ? 0 : width);
            r.label->setMaximumWidth(width);
        }
        const Sides &sides = sides_[i];
        const auto direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        if (sides.row->direction() != direction) sides.row->setDirection(direction);
        if (sides.row->spacing() != spacing) sides.row->setSpacing(spacing);
        // Side by side, the side whose first line sits higher moves down.
        const int lower = stacked ? 0 : baselineGap(r);
        const int labelTop = qMax(0, lower);
        const int valueTop = qMax(0, -lower);
        if (sides.label->contentsMargins().top() != labelTop) sides.label->setContentsMargins(0, labelTop, 0, 0);
        if (sides.value->contentsMargins().top() != valueTop) sides.value->setContentsMargins(0, valueTop, 0, 0);
    }
}

int ChainSettingsFieldGroup::baselineGap(const Row &r) {
    // Both stand at the top of their side; the first baseline of each lies
    // its font's ascent below that.
    auto *text = qobject_cast<VeskSelectableText *>(r.value);
    if (!text) text = r.value->findChild<VeskSelectableText *>();
    if (!text) return 0;
    const qreal value = QFontMetricsF(text->font()).ascent() + text->contentsRect().top() + text->margin();
    const qreal label = QFontMetricsF(r.label->currentFont()).ascent();
    return int(std::lround(value - label));
}

bool ChainSettingsFieldGroup::event(QEvent *event) {
    const bool done = VeskWidget::event(event);
    // A value that took a wider text asks for a new layout, not a new size.
    if (event->type() == QEvent::LayoutRequest) fitLabels();
    return done;
}

void ChainSettingsFieldGroup::resizeEvent(QResizeEvent *event) {
    VeskWidget::resizeEvent(event);
    fitLabels();
}

void ChainSettingsFieldGroup::themeChanged() {
    fitLabels();
    VeskWidget::themeChanged();
}

QString ChainSettingsFieldGroup::valueOf(const QString &label) const {
    for (const Row &r : rows_) {
        if (r.label->text() != label) continue;
        if (auto *t = qobject_cast<VeskSelectableText *>(r.value)) return t->text();
        if (auto *t = r.value->findChild<VeskSelectableText *>()) return t->text();
        if (auto *t = qobject_cast<VeskTextView *>(r.value)) return t->text();
        return QString();
    }
    return QString();
}

void ChainSettingsFieldGroup::paintEvent(QPaintEvent *) {
    const auto &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.colors().surface);
    const qreal radius = t.chrome().bevel ? 0 : t.chrome().borderRadius;
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (QWidget *line : lines_) p.fillRect(line->geometry(), t.colors().divider);
}
