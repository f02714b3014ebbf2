#pragma once

#include "explorer/v1/explorer.pb.h"
#include "ui/widgets/core/VeskAccessible.h"

#include <QAbstractScrollArea>
#include <functional>
#include <optional>
#include <vector>

class ExplorerBlockSource;
class Timer;
class VeskThemeWatcher;

// The chain view's horizontal strip of block cards: "Next" (the mempool),
// then every block of the model, newest first. The cards are painted by the
// strip (no widget per card), so 10,000 loaded blocks cost only the ones in
// view. Within 400 px of its end the strip asks the model for older blocks,
// also when a turn of the wheel finds it at its end. The blocks in view stay
// in view as new blocks come in front of them; when the model drops them (a
// new block no longer joins the older ones), the strip asks for them again
// and goes back to them once they are there, unless the person scrolled
// elsewhere meanwhile. The strip's range and its place among the blocks follow
// the blocks it last laid out, not the model: the model changes a turn before
// the page refreshes the strip, and an answer may even come within the call
// that asks for it. The vertical wheel moves along the strip as well.
// A line that does not fit a card wraps at its blanks, and every card takes
// the height of the tallest; cards grow wider than 196 px only for a word
// that fits no line (a long amount at a large text size).
// From the keyboard: a Tab stop; Left and Right move between cards, Home and
// End jump, Enter or Space opens the current block.
class BlockStrip : public QAbstractScrollArea, public VeskAccessibleSource {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 196;
    static constexpr int kGap = 12;
    static constexpr int kMinCardHeight = 124;
    static constexpr int kLoadWithinPx = 400;

    struct Actions {
        std::function<void(const QString &hash)> openBlock;
        std::function<void(const QString &mainchainHash)> openParentBlock;
        std::function<void()> nearEnd;
    };

    BlockStrip(const ExplorerBlockSource &model, Actions actions, QWidget *parent = nullptr);

    // The model changed: new cards, sizes and texts; keeps the scroll position.
    void refresh();
    int cardCount() const;
    QRect cardRect(int index) const;        // in the viewport, scrolled
    QRect parentLabelRect(int index) const; // the parent-chain label of a block card
    int cardAt(const QPoint &viewportPos) const;
    void setCurrentCard(int index);
    // What a card shows, top to bottom (tests and the screen reader).
    struct CardText {
        QString title, parentLabel, amount, count, deposit, trailing;
        bool parentTappable = false;
    };
    CardText cardText(int index) const;
    int cardWidth() const { return layout_.width; }
    // Scroll position and its maximum.
    int scrollValue() const;
    int scrollMaximum() const;
    void scrollTo(int value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::List; }
    QString accessibleText() const override { return QStringLiteral("Blocks"); }
    int accessibleItemCount() const override { return cardCount(); }
    QString accessibleItemText(int index) const override;
    QRect accessibleItemRect(int index) const override;
    int accessibleCurrentItem() const override { return current_; }
    QString accessibleItemKey(int index) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateRanges();
    void scrolled();
    void loadIfNearEnd();
    // The block at the view's left edge, by height, and how far the view
    // lies into its card.
    struct Anchor {
        quint32 height = 0;
        int offset = 0;
    };
    std::optional<Anchor> leftAnchor() const;
    bool restore(const Anchor &anchor);
    void activate(int index);
    void ensureVisible(int index);
    // Where each line of a card starts and how many lines it takes: one
    // layout for all cards, from the widest amount, count and deposit line.
    struct CardLayout {
        int width = kCardWidth, height = kMinCardHeight;
        int title = 0, amount = 0, count = 0, deposit = 0, trailing = 0;
        int amountHeight = 0, countHeight = 0, depositHeight = 0;
        bool amountWraps = false, countWraps = false, depositWraps = false;
    };
    CardLayout computeLayout() const;
    void relayout();
    // Shows the cards again when the next of their ages moves on, so the
    // new age is drawn and told.
    void scheduleAgeChange();

    const ExplorerBlockSource &model_;
    Actions actions_;
    VeskThemeWatcher *watcher_;
    CardLayout layout_;
    int current_ = -1;
    int hoveredLabel_ = -1;
    // Blocks in view that the model dropped: the view goes back to them once
    // they are loaded again.
    std::optional<Anchor> lostAnchor_;
    std::optional<Anchor> inView_;
    // The heights of the blocks as last laid out, newest first.
    std::vector<quint32> laid_;
    // The strip moves itself (a new range, going back to the blocks in
    // view): no scroll of the person's.
    bool adjusting_ = false;
    Timer *ageChange_;
};
