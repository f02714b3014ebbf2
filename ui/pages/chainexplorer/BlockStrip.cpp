/*
 * Paints a scrolled row of cards, card 0 for the mempool and card i for the model's block i - 1,
 * and handles mouse, wheel, keys and focus on them. After the model changes, refresh records the
 * block heights in laid_, measures one layout for all cards, sets the scroll range and puts the
 * view and the current card back on their blocks. Changes of the scroll bar's value run through
 * scrolled, which notes the block at the left edge and asks for older ones near the end. Painting,
 * hit testing and keyboard moves all work from layout_ and the scroll value.
 */
#include "ui/pages/chainexplorer/BlockStrip.h"

#include "core/providers/settings/FormatterProvider.h"
#include "core/utils/Clock.h"
#include "ui/pages/chainexplorer/ExplorerFormat.h"
#include "ui/pages/chainexplorer/ExplorerModel.h"
#include "ui/theme/VeskContrast.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/components/VeskStatusDot.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskThemeWatcher.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>

using namespace explorer::v1;

namespace {
constexpr int kCardPad = 12;
const QColor kDepositGreen(0x2A, 0xB5, 0x17);

struct CardFonts {
    QFont title, amount, small, label;
};

// Measuring and painting both take their fonts from here; with different ones a line could wrap
// where computeLayout left room for one line only.
CardFonts cardFonts(const VeskThemeData &t, qreal scale) {
    VeskTextOptions bold;
    bold.bold = true;
    return {VeskText::style(VeskText::Kind::primary15, bold).font(t, scale),
            VeskText::style(VeskText::Kind::primary20, bold).font(t, scale),
            VeskText::style(VeskText::Kind::secondary13).font(t, scale),
            VeskText::style(VeskText::Kind::secondary12).font(t, scale)};
}

// The room a text takes on a line, rounded up: a width rounded down to the
// pixel breaks the line the painter lays out in it.
int advance(const QFont &font, const QString &text) { return qCeil(QFontMetricsF(font).horizontalAdvance(text)) + 1; }

// The text with every digit as the font's widest one: proportional digits
// make a smaller number wider ("0.9999" over "1.0000"), so the widest value
// does not make the widest text.
QString widestDigits(const QFont &font, QString text) {
    const QFontMetricsF f(font);
    QChar widest = QLatin1Char('0');
    for (char c = '1'; c <= '9'; ++c)
        if (f.horizontalAdvance(QLatin1Char(c)) > f.horizontalAdvance(widest)) widest = QLatin1Char(c);
    // Only digits change, so signs and separators keep their own width: if 8 is the widest digit,
    // "+1.05" is measured as "+8.88".
    for (QChar &c : text)
        if (c.isDigit()) c = widest;
    return text;
}

// The least width in which the text can wrap at its blanks without a word running over; 0 for an
// empty text.
int widestWord(const QFont &font, const QString &text) {
    int widest = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, advance(font, word));
    return widest;
}

// A text exactly as wide as the line still counts as fitting.
bool wraps(const QFont &font, const QString &text, int width) { return advance(font, text) > width; }

// The height of a line block: its one-line height, or as many lines as the
// text wraps into.
int blockHeight(const QFont &font, const QString &text, int width, int oneLine) {
    const QFontMetrics fm(font);
    // Even a single line may need more than oneLine when the font itself is taller.
    if (!wraps(font, text, width)) return std::max(oneLine, fm.height());
    // The rectangle is made far taller than any card text, so that only the width decides where
    // lines break.
    const QRect r = fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text);
    return std::max(oneLine, r.height() + 2);
}
} // namespace

// The model is kept by reference and read again while painting, so it must outlive the strip.
BlockStrip::BlockStrip(const ExplorerBlockSource &model, Actions actions, QWidget *parent)
    : QAbstractScrollArea(parent), model_(model), actions_(std::move(actions)),
      watcher_(new VeskThemeWatcher(this,
                                    [this] {
                                        relayout();
                                        viewport()->update();
                                    })),
      ageChange_(new Timer(this)) {
    ageChange_->setSingleShot(true);
    // The timer fires once per change of an age, and each firing sets it up for the next one.
    connect(ageChange_, &Timer::timeout, this, [this] {
        viewport()->update();
        scheduleAgeChange();
    });
    setFrameShape(QFrame::NoFrame);
    VeskScrollArea::useKitScrollBars(this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the hover underline and the
    // hand cursor would not follow the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });
    refresh();
}

// Counts the model as it is now, plus the mempool card. Until refresh has run, laid_ may hold a
// different number of blocks.
int BlockStrip::cardCount() const { return 1 + model_.blockCount(); }

BlockStrip::CardLayout BlockStrip::computeLayout() const {
    // The widest texts any card shows: amounts grow with the value, the count
    // line with the number of transactions.
    const Mempool mempool = model_.mempool();
    qint64 amount = mempool.fees_sats(), deposit = 0;
    int txCount = mempool.tx_count();
    bool deposits = false;
    for (int i = 0; i < model_.blockCount(); ++i) {
        const Block &b = model_.blockAt(i);
        // The same choice as in cardText, value before fees. The two must stay in step, or a card
        // could show an amount that was never measured.
        if (b.value_known()) amount = std::max<qint64>(amount, b.value_sats());
        else if (b.fees_known()) amount = std::max<qint64>(amount, b.fees_sats());
        txCount = std::max<int>(txCount, b.tx_count());
        if (b.deposit_count() != 0) {
            deposits = true;
            deposit = std::max<qint64>(deposit, b.deposit_value_sats());
        }
    }
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    const CardFonts fonts = cardFonts(watcher_->data(), scale);
    const QFont &amountFont = fonts.amount, &smallFont = fonts.small;
    const QString amountText = widestDigits(amountFont, BitcoinFormatting::formatSatsWithUnit(amount));
    QString countText = widestDigits(smallFont, ExplorerFormat::transactionCount(txCount));
    // The wording for no transactions may be wider than the one for the largest count, and a card
    // with none must fit as well.
    if (advance(smallFont, ExplorerFormat::transactionCount(0)) > advance(smallFont, countText))
        countText = ExplorerFormat::transactionCount(0);
    const QString depositText = deposits ? QStringLiteral("+") +
                                               widestDigits(smallFont, BitcoinFormatting::formatSatsWithUnit(deposit)) +
                                               QStringLiteral(" deposited")
                                         : QString();

    CardLayout l;
    // The 16 px are the pill's side padding, and paintEvent adds the same amount around the same
    // text.
    const int pill = advance(fonts.label, QStringLiteral("Waits for a bid")) + 16;
    // The amount and its unit read as one: the card grows rather than put the
    // unit on a line of its own (Yssel's wide digits at 100 %).
    const int content = std::max({kCardWidth - 2 * kCardPad, advance(amountFont, amountText),
                                  widestWord(smallFont, countText), widestWord(smallFont, depositText), pill});
    l.width = content + 2 * kCardPad;
    l.amountWraps = wraps(amountFont, amountText, content);
    l.countWraps = wraps(smallFont, countText, content);
    l.depositWraps = deposits && wraps(smallFont, depositText, content);
    l.amountHeight = blockHeight(amountFont, amountText, content, int(30 * scale));
    l.countHeight = blockHeight(smallFont, countText, content, int(20 * scale));
    l.depositHeight = deposits ? blockHeight(smallFont, depositText, content, int(20 * scale)) : 0;
    // The lines are stacked from the top. At scale 1 with no wrapping and no deposit: title at 12,
    // amount at 34, count at 64, trailing at 90, and a height of 90 + 24 + 12 = 126. A deposit
    // line of 20 px makes that 146.
    int y = kCardPad;
    l.title = y;
    y += int(22 * scale);
    l.amount = y;
    y += l.amountHeight;
    l.count = y;
    y += l.countHeight;
    l.deposit = y;
    y += l.depositHeight;
    l.trailing = y + 6;
    l.height = std::max(kMinCardHeight, l.trailing + int(24 * scale) + kCardPad);
    return l;
}

// layout_ is replaced before updateRanges, which reads the new card width. The range is set even
// at an unchanged size, since the number of blocks may differ.
void BlockStrip::relayout() {
    const CardLayout l = computeLayout();
    const bool resized = l.height != layout_.height || l.width != layout_.width;
    layout_ = l;
    if (resized) updateGeometry();
    updateRanges();
}

// Call this after each change of the model. The order matters: the anchor and the current block
// are taken from the old laid_ before it is refilled, and the view is put back only once the new
// range stands. An anchor already lost goes before the one in view.
void BlockStrip::refresh() {
    // Where the view stood among the blocks as last laid out: the model has
    // changed under it already.
    const std::optional<Anchor> anchor = lostAnchor_ ? lostAnchor_ : inView_;
    // The current card stands for its block, not for its place: it follows
    // the block as new ones come in front of it.
    std::optional<quint32> currentBlock;
    // Card i shows laid_[i - 1]; with no current card (-1) or the mempool card (0) there is no
    // block to follow.
    if (current_ >= 1 && current_ - 1 < int(laid_.size())) currentBlock = laid_[std::size_t(current_ - 1)];
    const int wasCurrent = current_;
    // Blocks are matched by height alone, so another block at the same height takes over the old
    // one's place in the view.
    laid_.clear();
    laid_.reserve(std::size_t(model_.blockCount()));
    for (int i = 0; i < model_.blockCount(); ++i) laid_.push_back(model_.blockAt(i).height());
    // The new range may ask for older blocks, and their answer may change the
    // model before this returns: the next refresh lays them out.
    relayout();
    // This has to follow relayout: the scroll bar cuts a value to its range, and the old range may
    // end before the block's new place.
    if (anchor && !restore(*anchor)) {
        // Dropped by the model: loaded again from the strip's end, where the
        // shorter strip now stands.
        lostAnchor_ = anchor;
        loadIfNearEnd();
    }
    // Noted here too, because scrolled runs only when the scroll bar's value changes, and the
    // blocks may have changed under an unmoved bar.
    inView_ = leftAnchor();
    if (currentBlock) {
        // With laid_ at 100, 99, 98 and card 3 current, the block is 98. When 101 comes in front,
        // 98 is found at index 3 and card 4 becomes current.
        const auto at = std::find(laid_.begin(), laid_.end(), *currentBlock);
        if (at != laid_.end()) current_ = int(at - laid_.begin()) + 1;
    }
    // If its block is gone, the current card keeps its number, cut to the last card: card 5 of a
    // strip now four cards long becomes 3.
    if (current_ >= cardCount()) current_ = cardCount() - 1;
    // The focused card stays in view as it follows its block, also where the
    // view follows the chain's head: the focus is never on a card out of sight.
    if (current_ != wasCurrent && hasFocus()) ensureVisible(current_);
    viewport()->update();
    // Only another card is told: the same card pushed to another place is
    // still the one a screen reader holds, and told again it is heard again.
    const bool sameCard = currentBlock && current_ >= 1 && current_ - 1 < int(laid_.size()) &&
                          laid_[std::size_t(current_ - 1)] == *currentBlock;
    if (current_ != wasCurrent && !sameCard) VeskAccessible::notifyCurrentItem(this);
    scheduleAgeChange();
}

void BlockStrip::scheduleAgeChange() {
    const qint64 nowMs = Clock::instance().nowMs();
    std::optional<qint64> next;
    // The nearest change among all blocks decides, including those out of view, so scrolling needs
    // no new timer.
    for (int i = 0; i < model_.blockCount(); ++i)
        if (const auto at = ExplorerFormat::nextAgeChange(qint64(model_.blockAt(i).block_time()), nowMs / 1000))
            next = next ? std::min(*next, *at) : *at;
    if (!next) {
        ageChange_->stop();
        return;
    }
    // The change is given in seconds, the clock in milliseconds: a change at 1,000 s with the
    // clock at 999,400 ms waits 600 ms. A moment already past fires at once. The cap of one day
    // keeps the wait within an int; firing early does no more than repaint and set the timer
    // again.
    ageChange_->start(int(std::clamp<qint64>(*next * 1000 - nowMs, 0, 86'400'000)));
}

std::optional<BlockStrip::Anchor> BlockStrip::leftAnchor() const {
    const int pitch = layout_.width + kGap;
    // At the default width one card and its gap take 208 px. A scroll value of 450 gives index 2,
    // so the anchor is laid_[1] with an offset of 450 - 416 = 34.
    const int index = scrollValue() / pitch;
    // At the head the strip follows the chain: a new block shows first.
    if (index < 1 || index > int(laid_.size())) return std::nullopt;
    return Anchor{laid_[std::size_t(index - 1)], scrollValue() - index * pitch};
}

// Returns false and leaves the view alone when the block is not laid out; the caller then keeps
// the anchor as lost.
bool BlockStrip::restore(const Anchor &anchor) {
    const auto at = std::find(laid_.begin(), laid_.end(), anchor.height);
    if (at == laid_.end()) return false;
    // Marks the scroll as the strip's own, so that scrolled does not take it for the person's.
    const QScopedValueRollback<bool> own(adjusting_, true);
    // The inverse of leftAnchor. The block once at laid_[1] with offset 34 stands at index 2 after
    // one new block, which gives 3 * 208 + 34 = 658, one card further than the earlier 450.
    scrollTo(int(at - laid_.begin() + 1) * (layout_.width + kGap) + anchor.offset);
    lostAnchor_.reset();
    return true;
}

void BlockStrip::loadIfNearEnd() {
    // With a maximum of 5000, a value of 4601 asks and 4600 does not. A strip shorter than the
    // view has a maximum of 0 and so also asks. Nothing is remembered between calls, so nearEnd
    // must bear being called repeatedly.
    if (scrollMaximum() - scrollValue() < kLoadWithinPx && actions_.nearEnd) actions_.nearEnd();
}

void BlockStrip::wheelEvent(QWheelEvent *event) {
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // The axis with the larger movement counts, which lets a vertical wheel move the strip
    // sideways. Pixel deltas are used as they are; an angle of 120, one notch of a common wheel,
    // becomes 60 px.
    int delta = 0;
    if (!pixels.isNull()) delta = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
    else delta = (std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y()) * 60 / 120;
    // With no movement to use, the event is left to the parent.
    if (delta == 0) {
        event->ignore();
        return;
    }
    // The strip takes the wheel, also at its ends: the page under it stays.
    event->accept();
    // Done here and not left to scrolled, which does not run when the strip already stands at its
    // end.
    lostAnchor_.reset();
    scrollTo(scrollValue() - delta);
    // A negative delta moves towards older blocks. At the end the value stays the same and
    // scrolled is not called, so the question is asked from here.
    if (delta < 0) loadIfNearEnd();
}

QSize BlockStrip::sizeHint() const {
    // The scroll bar's height is counted even while the bar is hidden, so the strip does not
    // change height when it appears.
    return QSize(3 * (layout_.width + kGap), layout_.height + horizontalScrollBar()->sizeHint().height() + 4);
}

QSize BlockStrip::minimumSizeHint() const { return QSize(layout_.width, sizeHint().height()); }

void BlockStrip::updateRanges() {
    // A shorter range can cut the scroll value and so call scrolled; the guard keeps that from
    // clearing lostAnchor_.
    const QScopedValueRollback<bool> own(adjusting_, true);
    // The last card has no gap after it. Ten blocks and the mempool card take 11 * 208 - 12 = 2276
    // px, so a view of 800 px gets a maximum of 1476.
    const int content = (1 + int(laid_.size())) * (layout_.width + kGap) - kGap;
    horizontalScrollBar()->setRange(0, std::max(0, content - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(layout_.width + kGap);
}

int BlockStrip::scrollValue() const { return horizontalScrollBar()->value(); }
int BlockStrip::scrollMaximum() const { return horizontalScrollBar()->maximum(); }
void BlockStrip::scrollTo(int value) { horizontalScrollBar()->setValue(value); }

void BlockStrip::scrolled() {
    // The person scrolled elsewhere (the wheel, the bar, the keys): no going
    // back to dropped blocks.
    if (!adjusting_) lostAnchor_.reset();
    // Noted before loadIfNearEnd, so that a refresh set off by the load starts from the present
    // place.
    inView_ = leftAnchor();
    viewport()->update();
    loadIfNearEnd();
}

QRect BlockStrip::cardRect(int index) const {
    return QRect(index * (layout_.width + kGap) - scrollValue(), 0, layout_.width, layout_.height);
}

// The right half of the title line, less the padding: on a card of 196 px it runs from 98 to 184.
// Painting and hit testing share it, so the place that reacts is the place that shows the label.
QRect BlockStrip::parentLabelRect(int index) const {
    const QRect card = cardRect(index);
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    return QRect(card.left() + layout_.width / 2, card.top() + kCardPad, layout_.width / 2 - kCardPad, int(20 * scale));
}

int BlockStrip::cardAt(const QPoint &pos) const {
    if (pos.y() < 0 || pos.y() >= layout_.height) return -1;
    const int x = pos.x() + scrollValue();
    const int index = x / (layout_.width + kGap);
    // The space between cards belongs to none: at the default width x = 200 lies in the gap after
    // card 0, and x = 210 is on card 1.
    if (x % (layout_.width + kGap) >= layout_.width || index >= cardCount()) return -1;
    return index;
}

BlockStrip::CardText BlockStrip::cardText(int index) const {
    CardText c;
    if (index == 0) {
        c.title = QStringLiteral("Next");
        c.parentLabel = QStringLiteral("—");
        const Mempool mempool = model_.mempool();
        c.amount = BitcoinFormatting::formatSatsWithUnit(mempool.fees_sats());
        c.count = ExplorerFormat::transactionCount(mempool.tx_count());
        c.trailing = QStringLiteral("Waits for a bid");
        return c;
    }
    // From here on the index must be between 1 and the model's block count.
    const Block &b = model_.blockAt(index - 1);
    c.title = QString::number(b.height());
    const QString mainHash = QString::fromStdString(b.mainchain_hash());
    // A parent height of 0 counts as not known, and the shortened hash is shown in its place.
    c.parentLabel =
        b.mainchain_height() != 0 ? QString::number(b.mainchain_height()) : ExplorerFormat::shorten(mainHash);
    // The parent block is opened by its hash, so a label with a height but no hash cannot be
    // clicked.
    c.parentTappable = !mainHash.isEmpty();
    // With neither value nor fees known the amount stays empty: the card leaves the line blank and
    // the spoken text skips it.
    if (b.value_known()) c.amount = BitcoinFormatting::formatSatsWithUnit(b.value_sats());
    else if (b.fees_known()) c.amount = BitcoinFormatting::formatSatsWithUnit(b.fees_sats());
    c.count = ExplorerFormat::transactionCount(b.tx_count());
    if (b.deposit_count() != 0)
        c.deposit = QStringLiteral("+") + BitcoinFormatting::formatSatsWithUnit(b.deposit_value_sats()) +
                    QStringLiteral(" deposited");
    c.trailing = ExplorerFormat::age(b.block_time());
    return c;
}

QString BlockStrip::accessibleItemText(int index) const {
    const CardText c = cardText(index);
    // The parent-chain label is read as the card shows it, beside the title;
    // the mempool's dash says nothing.
    const QString parent =
        index == 0 || c.parentLabel.isEmpty() ? QString() : QStringLiteral("parent chain ") + c.parentLabel;
    QStringList parts;
    for (const QString &part : {c.title, parent, c.amount, c.count, c.deposit, c.trailing})
        if (!part.isEmpty()) parts << part;
    return parts.join(QStringLiteral(", "));
}

QString BlockStrip::accessibleItemKey(int index) const {
    // A card stands for its block: new blocks push it to the right, and the
    // card a screen reader holds keeps naming the block it was read as.
    if (index == 0) return QStringLiteral("next");
    return index > 0 && index <= model_.blockCount() ? QString::fromStdString(model_.blockAt(index - 1).hash())
                                                     : QString();
}

// cardRect is in viewport coordinates, while the accessible item is placed within the strip
// itself.
QRect BlockStrip::accessibleItemRect(int index) const {
    const QRect r = cardRect(index);
    return QRect(viewport()->mapTo(this, r.topLeft()), r.size());
}

void BlockStrip::paintEvent(QPaintEvent *event) {
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const VeskThemeData &t = watcher_->data();
    const VeskColor &c = t.colors();
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    const CardLayout &lines = layout_;
    const CardFonts fonts = cardFonts(t, scale);
    // Starts at the card under the left edge of the area to repaint, and the loop stops past its
    // right edge, so the cost follows the cards in view and not the blocks loaded.
    const int first = std::max(0, (event->rect().left() + scrollValue()) / (layout_.width + kGap));
    // A wrapped line block starts at its top; a single line sits in the middle
    // of its block, as on every card.
    const auto flags = [](bool wrapped) {
        return Qt::AlignLeft | Qt::TextWordWrap | (wrapped ? Qt::AlignTop : Qt::AlignVCenter);
    };
    for (int i = first; i < cardCount(); ++i) {
        const QRect card = cardRect(i);
        if (card.left() > event->rect().right()) break;
        const CardText text = cardText(i);
        // The clip of the card before would cut off this card's frame.
        p.setClipping(false);
        // Moved in by half a pixel, the 1 px outline falls on whole pixels and stays sharp under
        // antialiasing.
        const QRectF box = QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(c.border, 1));
        p.setBrush(i == 0 ? c.surfaceSecondary : c.surface);
        p.drawRoundedRect(box, t.chrome().borderRadius, t.chrome().borderRadius);
        // Nothing of a card's text reaches past the card.
        p.setClipRect(card);
        const int x = card.left() + kCardPad;
        const int w = layout_.width - 2 * kCardPad;
        p.setFont(fonts.title);
        p.setPen(c.text);
        // The layout's line positions serve directly as y, because cardRect puts every card at the
        // top of the viewport. The title gets the left half, as the parent label takes the right
        // one.
        p.drawText(QRect(x, lines.title, w / 2, int(20 * scale)), Qt::AlignLeft | Qt::AlignVCenter, text.title);
        QFont link = fonts.label;
        link.setUnderline(text.parentTappable && i == hoveredLabel_);
        p.setFont(link);
        p.setPen(text.parentTappable ? c.linkButtonText : c.textSecondary);
        const QRect label = parentLabelRect(i);
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(text.parentLabel, Qt::ElideMiddle, label.width()));
        p.setFont(fonts.amount);
        p.setPen(c.text);
        p.drawText(QRect(x, lines.amount, w, lines.amountHeight), flags(lines.amountWraps), text.amount);
        p.setFont(fonts.small);
        p.setPen(c.textSecondary);
        p.drawText(QRect(x, lines.count, w, lines.countHeight), flags(lines.countWraps), text.count);
        if (!text.deposit.isEmpty()) {
            // The deposit's green, shaded where the card's fill would swallow it.
            p.setPen(VeskContrast::nearestShade(kDepositGreen, i == 0 ? c.surfaceSecondary : c.surface,
                                                VeskContrast::kText));
            p.drawText(QRect(x, lines.deposit, w, lines.depositHeight), flags(lines.depositWraps), text.deposit);
        }
        const QFont labelFont = fonts.label;
        // The last line is placed from the card's bottom and not from lines.trailing, which only
        // goes into the height. It therefore keeps its distance from the edge when the minimum
        // height makes the card taller.
        const int bottom = card.bottom() - kCardPad;
        if (i == 0) {
            // The status pill in the warning tone.
            p.setFont(labelFont);
            const QColor tone = VeskStatusDot::toneColor(VeskStatusTone::warning, c);
            const int pillW = p.fontMetrics().horizontalAdvance(text.trailing) + 16;
            const QRectF pill(x, bottom - 20 * scale, pillW, 20 * scale);
            QColor fill = tone;
            fill.setAlphaF(0.16);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
            p.setPen(c.text);
            p.drawText(pill, Qt::AlignCenter, text.trailing);
        } else {
            p.setFont(labelFont);
            p.setPen(c.textSecondary);
            p.drawText(QRect(x, bottom - int(18 * scale), w, int(18 * scale)), Qt::AlignLeft | Qt::AlignVCenter,
                       text.trailing);
        }
        // The ring appears only for focus that came from the keyboard, and is drawn inside the
        // frame so that the card's clip does not cut it.
        if (i == current_ && hasFocus() && VeskFocusRing::usedFromKeyboard(this)) {
            p.setPen(QPen(c.primary, VeskFocusRing::kWidth));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), t.chrome().borderRadius, t.chrome().borderRadius);
        }
    }
}

void BlockStrip::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    // The scroll maximum depends on the viewport's width.
    updateRanges();
}

bool BlockStrip::viewportEvent(QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        const int i = cardAt(pos);
        // The test for i > 0 comes first: cardAt gives -1 for a gap, which the later calls must
        // not get.
        const bool onLabel = i > 0 && parentLabelRect(i).contains(pos) && cardText(i).parentTappable;
        const int hovered = onLabel ? i : -1;
        viewport()->setCursor(i > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // Repaints only when the underline moves to another label or goes away, not on each move
        // of the mouse.
        if (hovered != hoveredLabel_) {
            hoveredLabel_ = hovered;
            viewport()->update();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() != Qt::LeftButton) break;
        const QPoint pos = m->position().toPoint();
        const int i = cardAt(pos);
        // A click on a gap or on the mempool card is taken but opens nothing.
        if (i <= 0) return true;
        const Block &b = model_.blockAt(i - 1);
        // The label lies within the card, so it is tested first. Its click is used up even without
        // an openParentBlock callback and does not open the card's own block.
        if (parentLabelRect(i).contains(pos) && !b.mainchain_hash().empty()) {
            // The callback and the hash are passed as copies, so they hold whatever the call does
            // to the model or the strip.
            if (actions_.openParentBlock)
                VeskActionErrors::call(
                    this, [a = actions_.openParentBlock, h = QString::fromStdString(b.mainchain_hash())] { a(h); });
            return true;
        }
        // Set directly and not through setCurrentCard, so a click on a card half in view does not
        // scroll the strip.
        current_ = i;
        activate(i);
        return true;
    }
    default: break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void BlockStrip::activate(int index) {
    // Enter or Space can arrive with the mempool card current, or with no card current; neither
    // has a block to open.
    if (index <= 0 || index >= cardCount() || !actions_.openBlock) return;
    const QString hash = QString::fromStdString(model_.blockAt(index - 1).hash());
    VeskActionErrors::call(this, [open = actions_.openBlock, hash] { open(hash); });
}

void BlockStrip::setCurrentCard(int index) {
    if (cardCount() == 0) return;
    // The keys pass current_ - 1 or + 1 unchecked and rely on this clamp: Left on card 0 asks for
    // -1 and stays at 0.
    current_ = std::clamp(index, 0, cardCount() - 1);
    ensureVisible(current_);
    viewport()->update();
    VeskAccessible::notifyCurrentItem(this);
}

// Scrolls no further than needed. In a view of 800 px at value 0, card 5 spans 1040 to 1236, so
// the strip moves to 436 and the card ends at the right edge.
void BlockStrip::ensureVisible(int index) {
    const int left = index * (layout_.width + kGap);
    if (left < scrollValue()) scrollTo(left);
    else if (left + layout_.width > scrollValue() + viewport()->width())
        scrollTo(left + layout_.width - viewport()->width());
}

void BlockStrip::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Left: setCurrentCard(current_ - 1); return;
    case Qt::Key_Right: setCurrentCard(current_ + 1); return;
    case Qt::Key_Home: setCurrentCard(0); return;
    case Qt::Key_End: setCurrentCard(cardCount() - 1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: activate(current_); return;
    // Other keys go to the base class.
    default: QAbstractScrollArea::keyPressEvent(event);
    }
}

void BlockStrip::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    // The first focus picks the mempool card; later ones return to the card that was current.
    if (current_ < 0) current_ = 0;
    viewport()->update();
    VeskAccessible::notifyCurrentItemAfterFocusIn(this);
}

void BlockStrip::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    // Repaints to take the focus ring away.
    viewport()->update();
}
