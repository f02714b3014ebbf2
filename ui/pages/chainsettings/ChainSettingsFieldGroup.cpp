#include "ui/pages/chainsettings/ChainSettingsFieldGroup.h"

#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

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
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 8, 0, 8);
    l->setSpacing(0);
    Row r;
    r.label = VeskText::secondary13(label);
    r.value = value;
    l->addWidget(r.label, 0, Qt::AlignTop);
    l->addWidget(value, 1);
    layout_->addWidget(row);
    rows_.append(r);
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
        h->addWidget(text, 1);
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

void ChainSettingsFieldGroup::fitLabels() {
    const int width = labelWidth();
    for (const Row &r : rows_)
        if (r.label->minimumWidth() != width || r.label->maximumWidth() != width) r.label->setFixedWidth(width);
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
