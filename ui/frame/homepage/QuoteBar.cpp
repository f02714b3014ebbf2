/*
 * Loads a list of quotations from a JSON file and shows one at a time in a painted, rounded strip.
 * The constructor builds the child widgets and then calls load, which fills quotes_ and renders.
 * From then on the timer, the two buttons and the key filter move index_ and call render, which
 * copies the current entry into the text views. A step taken by hand goes through advance, which
 * also restarts the timer, so the new quotation stays for a full period.
 */
#include "ui/frame/homepage/QuoteBar.h"

#include "core/utils/Clock.h"
#include "core/utils/Errors.h"
#include "core/utils/JsonText.h"
#include "core/utils/Logger.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include <nlohmann/json.hpp>

namespace {
// A quotation file is a few kilobytes; anything far larger is not ours.
constexpr qint64 kMaxQuotesBytes = 1024 * 1024;

// A missing or null member gives an empty text, so an object without "author" still counts as a
// quotation. A value of another type is written out as JSON instead of throwing: the number 7
// becomes "7".
QString memberText(const nlohmann::ordered_json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return QString();
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

// The button starts with an action that does nothing, because this free function has no bar to act
// on; the constructor sets the real one. It has no caption, so the accessible name is what tells
// the two arrows apart for a screen reader.
VeskButton *stepButton(VeskSvgAsset icon, const QString &name, const QString &spoken) {
    VeskButtonOptions o;
    o.variant = ButtonVariant::icon;
    o.icon = icon;
    o.iconWidth = 10;
    o.iconHeight = 10;
    o.padding = QMarginsF(4, 4, 4, 4);
    auto *button = new VeskButton(QString(), VeskButton::sync([] {}), o);
    button->setObjectName(name);
    button->setAccessibleName(spoken);
    return button;
}
} // namespace

QString QuoteBar::packagedFile() { return QStringLiteral(":/vesk/packages/vesk_ui/assets/quotes.json"); }

QList<QuoteBar::Quote> QuoteBar::readQuotes(const QString &file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot open %1").arg(file).toStdString());
    // Asking for one byte more than the limit tells a file of exactly 1048576 bytes, which passes,
    // from a longer one, without reading the rest of it.
    const QByteArray bytes = f.read(kMaxQuotesBytes + 1);
    if (bytes.size() > kMaxQuotesBytes) throw FormatError("the quotations file is too large");
    const auto list = JsonText::parse(std::string_view(bytes.constData(), size_t(bytes.size())), kMaxQuotesBytes);
    if (!list.is_array()) throw FormatError("the quotations file is not a list");
    QList<Quote> out;
    for (const auto &element : list) {
        // One bad element rejects the whole file. The list is local until it is returned, so a
        // caller never gets half of it.
        if (!element.is_object()) throw FormatError("a quotation is not an object");
        out.append({memberText(element, "quote"), memberText(element, "author")});
    }
    return out;
}

namespace {
constexpr int kMostHeight = 72;

// A text scale below 1 does not shrink the bar: 0.8 still gives 72, while 1.5 gives 108.
int mostHeight(qreal textScale) { return int(std::lround(kMostHeight * std::max<qreal>(1, textScale))); }
} // namespace

void QuoteBar::themeChanged() {
    VeskWidget::themeChanged();
    // Two lines of quote and the author still fit as the text grows.
    setMaximumHeight(mostHeight(textScale()));
}

QuoteBar::QuoteBar(QWidget *parent, const QString &quotesFile) : VeskWidget(parent) {
    setObjectName(QStringLiteral("QuoteBar"));
    setMinimumHeight(56);
    setMaximumHeight(mostHeight(textScale()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    prev_ = stepButton(VeskSvgAsset::chevronLeft, QStringLiteral("quote_bar_prev"), QStringLiteral("Previous quote"));
    next_ = stepButton(VeskSvgAsset::chevronRight, QStringLiteral("quote_bar_next"), QStringLiteral("Next quote"));
    prev_->setOnPressed(VeskButton::sync([this] { advance(-1); }));
    next_->setOnPressed(VeskButton::sync([this] { advance(1); }));
    // Key presses go to the focused button, not to the bar, so the bar has to watch both buttons
    // to see Left and Right.
    prev_->installEventFilter(this);
    next_->installEventFilter(this);

    VeskTextOptions quoteStyle;
    quoteStyle.italic = true;
    quoteStyle.maxLines = 2;
    quoteStyle.ellipsis = true;
    quoteStyle.align = Qt::AlignHCenter;
    quoteText_ = VeskText::primary12(QString(), quoteStyle);
    quoteText_->setObjectName(QStringLiteral("quote_bar_text"));
    VeskTextOptions authorStyle;
    authorStyle.maxLines = 1;
    authorStyle.ellipsis = true;
    authorStyle.align = Qt::AlignHCenter;
    author_ = VeskText::secondary12(QString(), authorStyle);
    author_->setObjectName(QStringLiteral("quote_bar_author"));

    area_ = new QWidget;
    auto *column = new QVBoxLayout(area_);
    column->setContentsMargins(12, 0, 12, 0);
    column->setSpacing(2);
    column->addStretch();
    column->addWidget(quoteText_);
    column->addWidget(author_);
    column->addStretch();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(0);
    row->addWidget(prev_, 0, Qt::AlignVCenter);
    row->addWidget(area_, 1);
    row->addWidget(next_, 0, Qt::AlignVCenter);

    // This has to come last: load ends in render, which uses both buttons and both text views.
    load(quotesFile);
}

void QuoteBar::load(const QString &file) {
    try {
        quotes_ = readQuotes(file);
    } catch (const std::exception &e) {
        // An unreadable file is logged and then treated like an empty list, so the bar still gets
        // built. An empty array takes the same path without the log entry.
        quotes_.clear();
        Logger::fromLocator()->w(QStringLiteral("QuoteBar: no quotations"), e);
    }
    render();
    if (!quotes_.isEmpty()) startTimer();
}

bool QuoteBar::isRotating() const { return timer_ && timer_->isActive(); }

// Serves both the first start and the restart after a manual step. The timer and its connection
// are made once; connecting on each call would move several quotations per timeout.
void QuoteBar::startTimer() {
    if (!timer_) {
        timer_ = new Timer(this);
        connect(timer_, &Timer::timeout, this, [this] {
            if (quotes_.isEmpty()) return;
            index_ = (index_ + 1) % int(quotes_.size());
            render();
        });
    }
    timer_->stop();
    timer_->start(kRotationMs);
}

void QuoteBar::advance(int delta) {
    if (quotes_.isEmpty()) return;
    const int n = int(quotes_.size());
    // In C++ the remainder of a negative number is not positive, hence the added n. With 5
    // quotations, going back from 0 gives -1 % 5 = -1, then -1 + 5 = 4, the last one; going on
    // from 4 gives 5 % 5 = 0.
    index_ = ((index_ + delta) % n + n) % n;
    render();
    startTimer();
}

bool QuoteBar::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || (watched != prev_ && watched != next_)) return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Qt can report arrow keys with the keypad modifier, so that one is ignored. Any other
    // modifier, as in Ctrl+Left, leaves the key to the button.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const int delta = key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
    if (delta == 0 || quotes_.isEmpty()) return false;
    advance(delta);
    // The ring moves to the arrow of the way taken.
    (delta < 0 ? prev_ : next_)->setFocus(Qt::OtherFocusReason);
    return true;
}

void QuoteBar::render() {
    const bool empty = quotes_.isEmpty();
    prev_->setButtonDisabled(empty);
    next_->setButtonDisabled(empty);
    quoteText_->setVisible(!empty);
    author_->setVisible(!empty);
    if (empty) return;
    // index_ must lie within the list here. Both places that change it wrap by the list's size,
    // and the return above covers the empty list.
    const Quote &q = quotes_[index_];
    quoteText_->setText(q.quote);
    author_->setText(QStringLiteral("\u2014 ") + q.author);
}

void QuoteBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal r = theme().chrome().borderRadius;
    p.setPen(QPen(theme().colors().border, 1));
    p.setBrush(theme().colors().surface);
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole border inside the
    // widget and on whole pixels.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}
