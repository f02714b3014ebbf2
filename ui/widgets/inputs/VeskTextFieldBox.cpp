/*
 * Arranges a prefix, the editor, a suffix text and either a suffix or a spinner in one horizontal
 * row, and paints the fill and outline behind them. setSuffix() and setLoading() finish in
 * relayout(), which sets the minimum height and then the margins through fitPadding(); a resize
 * runs fitPadding() again, because the padding depends on the height the box gets. The error,
 * enabled and focus setters store a flag and repaint, and paintEvent() reads the flags back.
 * Hidden children count for nothing in the size calculations, so a suffix waiting behind the
 * spinner takes no room.
 */
#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/feedback/VeskTooltip.h"
#include "ui/widgets/loaders/LoadingIndicator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

VeskTextFieldBox::VeskTextFieldBox(QWidget *editor, TextFieldSize size, QWidget *parent)
    : VeskWidget(parent), editor_(editor), size_(size), row_(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("veskTextFieldBox"));
    // Used from the keyboard, a focused field gets the kit's focus ring
    // round its box, as clear as a button's.
    setProperty("veskFocusFrame", true);
    row_->setSpacing(0);
    // Only the editor stretches; what is added later gets stretch 0 and leaves it the spare width.
    row_->addWidget(editor_, 1);
    relayout();
}

QMarginsF VeskTextFieldBox::contentPadding() const {
    if (theme().style() == VeskThemeStyle::dorvaneV2 && size_ == TextFieldSize::regular) return QMarginsF(12, 8, 12, 8);
    return QMarginsF(12, 11.5, 12, 11.5);
}

qreal VeskTextFieldBox::radius() const {
    const auto &chrome = theme().chrome();
    return chrome.terminal ? chrome.borderRadiusSmall : chrome.borderRadius;
}

// An error outranks focus, so a focused field with an error keeps the error colour.
QColor VeskTextFieldBox::borderColor() const {
    const auto &c = theme().colors();
    const bool terminal = theme().chrome().terminal;
    if (error_) return c.error;
    if (focused_) return terminal ? c.primary : c.text;
    return terminal ? c.outlineButtonBorder : c.border;
}

QColor VeskTextFieldBox::fillColor() const {
    const auto &c = theme().colors();
    const bool filled = theme().chrome().filledInputs || theme().style() == VeskThemeStyle::dorvaneV2;
    return filled ? c.surfaceSecondary : c.background;
}

// The minimum height comes first: raising it can enlarge the widget at once, and fitPadding()
// measures that height.
void VeskTextFieldBox::relayout() {
    const bool dense = theme().style() == VeskThemeStyle::dorvaneV2 && size_ == TextFieldSize::regular;
    setMinimumHeight(dense ? 40 : 0);
    fitPadding();
    updateGeometry();
}

// Tests isHidden() rather than isVisible(), which is false for every child until the window is
// shown and would make the content look empty.
int VeskTextFieldBox::contentMinimum() const {
    int least = 0;
    for (int i = 0; i < row_->count(); ++i)
        if (QLayoutItem *item = row_->itemAt(i); item->widget() && !item->widget()->isHidden())
            least = std::max(least, item->minimumSize().height());
    return least;
}

// Shares out what the content leaves when the full padding does not fit. With padding 11 and 12,
// content 17 and height 30, 40 px are needed and 13 are spare: 6 go above, 7 below.
void VeskTextFieldBox::fitPadding() {
    const QMarginsF p = contentPadding();
    // A suffix view sits in its own padding at the end, not in the text's.
    const bool endWidget = suffixBox_ || spinner_;
    int top = int(std::floor(p.top())), bottom = int(std::ceil(p.bottom()));
    const int need = contentMinimum();
    if (height() > 0 && height() < need + top + bottom) {
        const int spare = std::max(0, height() - need);
        top = std::min(top, spare / 2);
        bottom = std::min(bottom, spare - spare / 2);
    }
    const QMargins margins(int(p.left()), top, endWidget ? 0 : int(p.right()), bottom);
    // New margins invalidate the layout, and this also runs from resizeEvent(), so equal ones are
    // not set again.
    if (row_->contentsMargins() != margins) row_->setContentsMargins(margins);
}

void VeskTextFieldBox::resizeEvent(QResizeEvent *event) {
    VeskWidget::resizeEvent(event);
    fitPadding();
}

void VeskTextFieldBox::themeChanged() {
    relayout();
    VeskWidget::themeChanged();
}

// Deletes the prefix it held; a null one just leaves the row without.
void VeskTextFieldBox::setPrefix(QWidget *prefix, std::optional<QSize> maxSize) {
    if (prefix_) delete prefix_;
    prefix_ = prefix;
    if (prefix_) {
        if (maxSize) prefix_->setMaximumSize(*maxSize);
        row_->insertWidget(0, prefix_, 0, Qt::AlignVCenter);
    }
}

void VeskTextFieldBox::setSuffixText(const QString &text) {
    if (suffixText_) {
        delete suffixText_;
        suffixText_ = nullptr;
    }
    if (text.isEmpty()) return;
    VeskTextStyle s;
    s.size = size_ == TextFieldSize::small ? 10 : 13;
    s.role = &VeskColor::textHint;
    suffixText_ = new VeskTextView(text, s);
    suffixText_->setObjectName(QStringLiteral("suffixText"));
    // Counted from the editor, since a prefix may or may not stand before it; the text thus lands
    // ahead of the suffix box and spinner.
    const int at = row_->indexOf(editor_) + 1;
    row_->insertWidget(at, suffixText_, 0, Qt::AlignVCenter);
}

void VeskTextFieldBox::setSuffix(QWidget *suffix) {
    if (suffixBox_) {
        // The suffix is a child of its wrapper through the layout, so it is deleted along with it.
        delete suffixBox_;
        suffixBox_ = nullptr;
        suffix_ = nullptr;
    }
    if (suffix) {
        suffix_ = suffix;
        suffixBox_ = new QWidget;
        auto *l = new QHBoxLayout(suffixBox_);
        l->setContentsMargins(1, 1, 8, 1);
        l->addWidget(suffix_);
        row_->addWidget(suffixBox_, 0, Qt::AlignVCenter);
        suffixBox_->setVisible(!spinner_);
    }
    relayout();
}

void VeskTextFieldBox::setLoading(bool loading, const QString &description) {
    if (spinner_) {
        delete spinner_;
        spinner_ = nullptr;
    }
    if (loading) {
        spinner_ = new QWidget;
        spinner_->setObjectName(QStringLiteral("fieldSpinner"));
        auto *l = new QHBoxLayout(spinner_);
        l->setContentsMargins(8, 8, 8, 8);
        auto *indicator = new LoadingIndicator;
        indicator->setFixedSize(16, 16);
        l->addWidget(indicator);
        VeskTooltip::attach(spinner_, description);
        row_->addWidget(spinner_, 0, Qt::AlignVCenter);
    }
    // The suffix is hidden, not deleted, so it returns when loading ends. relayout() follows
    // because the right margin depends on whether a suffix or spinner is there.
    if (suffixBox_) suffixBox_->setVisible(!loading);
    relayout();
}

void VeskTextFieldBox::setError(bool error) {
    error_ = error;
    update();
}

void VeskTextFieldBox::setFieldEnabled(bool enabled) {
    enabled_ = enabled;
    update();
}

void VeskTextFieldBox::setFocused(bool focused) {
    focused_ = focused;
    update();
}

std::optional<VeskWidget::FocusShape> VeskTextFieldBox::focusShape() const {
    if (!focused_ || !enabled_) return std::nullopt;
    return FocusShape{QRectF(rect()), radius()};
}

QSize VeskTextFieldBox::sizeHint() const {
    // The text with the whole padding above and below; a suffix view (a
    // button) or the spinner brings its own padding and only needs to fit.
    const QMarginsF p = contentPadding();
    int text = 0, boxed = 0;
    for (int i = 0; i < row_->count(); ++i) {
        QWidget *w = row_->itemAt(i)->widget();
        if (!w || w->isHidden()) continue;
        int &need = (w == suffixBox_ || w == spinner_) ? boxed : text;
        // A multi-line editor's own hint (192 px) does not count past the
        // height it is held to.
        need = std::max(need, std::clamp(w->sizeHint().height(), w->minimumHeight(), w->maximumHeight()));
    }
    // With text 17 and padding 11 and 12 the field asks for 40; a 36 px button fits within that, a
    // 48 px one raises it to 48.
    const int height = std::max(text + int(std::floor(p.top())) + int(std::ceil(p.bottom())), boxed);
    return QSize(QWidget::sizeHint().width(), std::max(height, minimumHeight()));
}

QSize VeskTextFieldBox::minimumSizeHint() const {
    // The padding above and below may give way down to a pixel each.
    const QSize least(QWidget::minimumSizeHint().width(), contentMinimum() + 2);
    return least.expandedTo(QSize(0, minimumHeight()));
}

void VeskTextFieldBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    VeskBoxDecoration d;
    d.color = fillColor();
    d.radius = radius();
    if (enabled_) d.border = VeskBorder::all(borderColor(), 1);
    d.paint(p, QRectF(rect()));
}
