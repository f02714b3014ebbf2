/*
 * Shows the homepage's cards in a filled or a scrolled layout and keeps them in step with the
 * provider. A provider change runs refresh, which recomputes the rows, makes or updates the cells
 * and picks showFilled or showScrolled; arrangeBoard then positions the scrolled cards by hand.
 * Shown cells and the edit button move between the layouts, while the filled layout's containers
 * are built anew. During a drag the view holds the mouse and sends moves to the provider, whose
 * change signal leads back to refresh. Nothing is placed before the first resize sets sized_.
 */
#include "ui/frame/homepage/HomepageView.h"

#include "core/providers/settings/HomepageProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Logger.h"
#include "ui/frame/homepage/HomepageBoardLayout.h"
#include "ui/frame/homepage/HomepageCell.h"
#include "ui/frame/homepage/HomepageDragPicture.h"
#include "ui/frame/homepage/HomepageEditBar.h"
#include "ui/frame/homepage/HomepageRoundBadge.h"
#include "ui/frame/homepage/WidgetLibrary.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskTabOrder.h"
#include "ui/widgets/feedback/VeskToast.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

namespace {
// In edit mode the cards stand this far in from the scroll view's left and top
// edges, so the remove badges that stick out of them stay visible.
constexpr int kBadgeOutset = 8;
// From this height on (outside edit mode) the cards fill the height.
constexpr int kFilledMinHeight = 480;

// Adding the widgets to the layout takes them out of their former parent. The closing stretch
// keeps them at the top when the column is taller than its cards; `trailing` may be null.
QWidget *scrollingColumn(const QList<QWidget *> &children, int gap, QWidget *trailing) {
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    for (QWidget *child : children) column->addWidget(child);
    if (trailing) column->addWidget(trailing, 0, Qt::AlignHCenter);
    column->addStretch(1);
    auto *scroll = new VeskScrollArea;
    scroll->setContent(content);
    return scroll;
}
} // namespace

// The scrolled layout's canvas: places the cards by hand, so a drag reorders
// them by moving geometry only.
class HomepageView::Board : public QWidget {
public:
    explicit Board(HomepageView *view) : view_(view) { setObjectName(QStringLiteral("HomepageBoard")); }

protected:
    void resizeEvent(QResizeEvent *event) override {
        // Only a new width matters: arrangeBoard sets the board's minimum height itself, and
        // answering the height change that follows would arrange everything a second time.
        if (event->size().width() != event->oldSize().width()) view_->arrangeBoard();
    }
    // A card's height changed.
    bool event(QEvent *event) override {
        // The board has no QLayout, so Qt posts this event to it when a child's size hint changes.
        // showScrolled also posts it to put off placing.
        if (event->type() == QEvent::LayoutRequest) view_->arrangeBoard();
        return QWidget::event(event);
    }

private:
    HomepageView *view_;
};

int HomepageView::gap(const VeskThemeData &theme) { return theme.style() == VeskThemeStyle::dorvaneV2 ? 12 : 16; }

HomepageView::HomepageView(std::shared_ptr<HomepageProvider> provider, QWidget *parent)
    : VeskWidget(parent), provider_(std::move(provider)) {
    setObjectName(QStringLiteral("HomepageView"));
    VeskButtonOptions outline;
    outline.variant = ButtonVariant::outline;
    outline.small = true;
    editButton_ =
        new VeskButton(QStringLiteral("Edit homepage"), VeskButton::sync([this] { provider_->startEdit(); }), outline);
    editButton_->setObjectName(QStringLiteral("HomepageEdit"));
    // The page's own action: read after the cards of every column.
    veskReadLastIn(editButton_, this);

    filledHost_ = new QWidget;
    auto *filledLayout = new QVBoxLayout(filledHost_);
    filledLayout->setContentsMargins(0, 0, 0, 0);
    board_ = new Board(this);
    scroll_ = new VeskScrollArea;
    scroll_->setObjectName(QStringLiteral("HomepageScroll"));
    scroll_->setContent(board_);
    editBar_ = new HomepageEditBar(
        [this] { detach(WidgetLibrary::show(this, provider_), QStringLiteral("HomepageView.addWidget")); },
        [this] { return done(); });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(filledHost_, 1);
    // Both hosts have stretch 1, but the show functions leave just one visible, and a hidden one
    // takes no room.
    root->addWidget(scroll_, 1);
    root->addWidget(editBar_);
    editButton_->setParent(board_);
    // Nothing is filled before the view has its size.
    filledHost_->hide();

    // guard_ is the connection's context, so once it is destroyed no change can call refresh while
    // the other members are going away.
    connect(provider_.get(), &ChangeNotifier::changed, &guard_, [this] { refresh(); });
    refresh();
}

HomepageView::~HomepageView() {
    // The picture lies on the window's overlay, not under this view, so it is not deleted as a
    // child. The pointer is null if the overlay went first.
    if (picture_) delete picture_.data();
}

HomepageDragPicture *HomepageView::dragPicture() const { return picture_.data(); }

HomepageCell *HomepageView::cell(const QString &id) const { return cells_.value(id); }
HomepageRoundBadge *HomepageView::removeBadge(const QString &id) const { return badges_.value(id); }

HomepageCell *HomepageView::cellFor(const HomepageWidgetEntry &entry) {
    // A new id inserts a null pointer, which is filled through this reference; nothing may be
    // inserted into cells_ in between, as that could move the slot.
    HomepageCell *&cell = cells_[entry.info.id];
    if (!cell) {
        cell = new HomepageCell(
            entry, [this](HomepageCell *c, QPoint at, QPoint global) { beginDrag(c, at, global); }, board_);
    } else {
        cell->setEntry(entry);
    }
    return cell;
}

void HomepageView::refresh() {
    const bool editing = provider_->editing().has_value();
    // Edit mode can end in mid-drag; the mouse must then be released and the picture removed
    // before the layout changes.
    if (dragged_ && !editing) endDrag();
    rows_ = homepageRows(provider_->shown(), provider_->catalog());
    const HomepageEntriesBySize by = entriesBySize(rows_);
    QSet<QString> shown;
    QString signature;
    for (const HomepageWidgetEntry &e : by.all) {
        cellFor(e)->setEditing(editing);
        shown.insert(e.info.id);
        signature += e.info.id + QLatin1Char(':') + toName(e.size) + QLatin1Char(';');
    }
    for (auto it = cells_.begin(); it != cells_.end(); ++it)
        if (!shown.contains(it.key())) it.value()->hide();
    for (auto it = badges_.begin(); it != badges_.end(); ++it)
        if (!editing || !shown.contains(it.key())) it.value()->hide();
    // Compares the old state with the new one, so it has to come before editing_ is overwritten.
    const bool leftEditing = editing_ && !editing;
    editing_ = editing;
    editButton_->setButtonDisabled(!provider_->isLoaded());
    editBar_->setVisible(editing);
    editBar_->setSaving(provider_->saving());

    // The signature holds each id and size in row order, then the gap, in the form
    // id:size;id:size;16. If it is unchanged, a filled layout stays as it is.
    signature += QString::number(gap(theme()));
    // Until its first resize the view's height is Qt's default, not its own:
    // the cards are made now (their first calls start) and placed once, at
    // the size they are shown at.
    if (!sized_) return;
    // At 480 px the cards may fill, at 479 they scroll. Without a half card or a full card one
    // side of the filled layout would have nothing to show.
    const bool fill = !editing && height() >= kFilledMinHeight && !by.halves.isEmpty() && !by.fulls.isEmpty();
    if (fill) {
        // Building again makes new scroll areas that start at the top, so a change that leaves
        // cards, sizes and gap alone must not get here.
        if (!filled_ || signature != signature_) showFilled(by);
    } else {
        showScrolled();
    }
    signature_ = signature;
    // Done shows the page from its top, with the quote bar, as before editing
    // (laid out again first: the cards stand closer outside edit mode).
    if (leftEditing) scroll_->verticalScrollBar()->setValue(0);
}

void HomepageView::showFilled(const HomepageEntriesBySize &by) {
    const int g = gap(theme());
    const auto cellsOf = [this](const QList<HomepageWidgetEntry> &entries, QSizePolicy::Policy vertical) {
        QList<QWidget *> out;
        for (const HomepageWidgetEntry &e : entries) {
            HomepageCell *c = cells_.value(e.info.id);
            c->setSizePolicy(QSizePolicy::Preferred, vertical);
            c->show();
            out.append(c);
        }
        return out;
    };
    // The left column takes the first three halves and the rest go into a middle column: five
    // halves give three and two.
    const QList<HomepageWidgetEntry> overflow = by.halves.mid(3);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("HomepageFilled"));
    auto *root = new QVBoxLayout(content);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    QList<HomepageWidgetEntry> leftEntries;
    // Bars run across the top only while there is no middle column; otherwise they lead the left
    // column, above its halves.
    if (overflow.isEmpty()) {
        for (QWidget *bar : cellsOf(by.bars, QSizePolicy::Fixed)) {
            root->addWidget(bar);
            root->addSpacing(g);
        }
    } else {
        leftEntries = by.bars;
    }
    leftEntries += by.halves.mid(0, 3);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    QWidget *left = scrollingColumn(cellsOf(leftEntries, QSizePolicy::Fixed), g, editButton_);
    left->setObjectName(QStringLiteral("HomepageLeftColumn"));
    left->setFixedWidth(kHomepageLeftColumn);
    editButton_->show();
    row->addWidget(left);
    row->addSpacing(g);
    if (!overflow.isEmpty()) {
        QWidget *middle = scrollingColumn(cellsOf(overflow, QSizePolicy::Fixed), g, nullptr);
        middle->setObjectName(QStringLiteral("HomepageOverflowColumn"));
        // The middle and the full column both have stretch 1 and share what the left one leaves:
        // at 1200 px with a gap of 16, 1200 - 400 - 32 = 768, so 384 each.
        row->addWidget(middle, 1);
        row->addSpacing(g);
    }
    auto *fulls = new QWidget;
    fulls->setObjectName(QStringLiteral("HomepageFullColumn"));
    auto *fullColumn = new QVBoxLayout(fulls);
    fullColumn->setContentsMargins(0, 0, 0, 0);
    fullColumn->setSpacing(g);
    // Ignored drops the cards' own height hints, so equal stretch gives equal heights: three cards
    // in 632 px with gaps of 16 get 200 each.
    for (QWidget *full : cellsOf(by.fulls, QSizePolicy::Ignored)) fullColumn->addWidget(full, 1);
    row->addWidget(fulls, 1);
    root->addLayout(row, 1);

    filledHost_->layout()->addWidget(content);
    if (filledContent_) {
        // Hidden at once: until it is deleted it would share the height with the new one.
        filledContent_->hide();
        filledContent_->deleteLater();
    }
    filledContent_ = content;
    filledHost_->show();
    scroll_->hide();
    filled_ = true;
}

void HomepageView::showScrolled() {
    for (const auto &row : rows_)
        for (const HomepageWidgetEntry &e : row) {
            HomepageCell *c = cells_.value(e.info.id);
            // setParent hides a widget, which is why show follows even for a card that was visible
            // before.
            if (c->parentWidget() != board_) c->setParent(board_);
            c->show();
        }
    // The button has to leave the filled content before that is deleted, or it would be deleted
    // with it.
    if (editButton_->parentWidget() != board_) editButton_->setParent(board_);
    editButton_->setVisible(!editing_);
    if (filledContent_) {
        filledContent_->hide();
        filledContent_->deleteLater();
        filledContent_ = nullptr;
    }
    filledHost_->hide();
    scroll_->show();
    // Cleared before arrangeBoard, which returns at once while it is set.
    filled_ = false;
    // A scroll area that has not yet had its own resize still holds its board
    // at Qt's default width: the board is placed once the area sizes it.
    if (scroll_->testAttribute(Qt::WA_PendingResizeEvent))
        QCoreApplication::postEvent(board_, new QEvent(QEvent::LayoutRequest));
    else arrangeBoard();
}

void HomepageView::arrangeBoard() {
    if (filled_ || !sized_) return;
    const int inset = editing_ ? kBadgeOutset : 0;
    std::optional<QSize> button;
    if (!editing_) button = editButton_->sizeHint();
    // Each id in rows_ must have a cell by now; refresh makes them before it chooses a layout.
    const auto heightOf = [this](const QString &id, int w) { return cells_.value(id)->heightAt(w); };
    const HomepageBoardArrangement arrangement =
        arrangeHomepageBoard(rows_, board_->width(), gap(theme()), inset, heightOf, button);
    // The places come a column down before the next (a row across where
    // halves pair in rows): Tab reads the cards in that order, not line by
    // line across the columns.
    QList<QWidget *> readingOrder;
    for (const HomepageBoardPlace &place : arrangement.places) {
        // An empty id marks the place of the edit button.
        if (place.id.isEmpty()) {
            editButton_->setGeometry(place.rect);
            continue;
        }
        HomepageCell *cell = cells_.value(place.id);
        cell->setGeometry(place.rect);
        if (!editing_) {
            readingOrder.append(cell);
            continue;
        }
        HomepageRoundBadge *&badge = badges_[place.id];
        if (!badge) {
            // The badge outlives this arrangement, so its action holds a copy of the id and not a
            // reference to the place.
            const QString id = place.id;
            badge = new HomepageRoundBadge(
                VeskSvgAsset::minus, [this, id] { provider_->remove(id); }, false, board_);
            badge->setObjectName(QStringLiteral("HomepageRemove-") + id);
            badge->setAccessibleName(QStringLiteral("Remove ") + cells_.value(id)->property("cardName").toString());
        }
        // Moves the badge 8 px up and left of the card: with the card at (8, 8) it starts at (0,
        // 0) and is not cut off at the board's edge.
        badge->move(place.rect.topLeft() - QPoint(kBadgeOutset, kBadgeOutset));
        // The dragged card's badge stays hidden through the arrangements that its own moves cause.
        badge->setVisible(!cells_.value(place.id)->isDragged());
        // Cards and badges are siblings on the board, and a card made later would otherwise cover
        // the badge.
        badge->raise();
        // A card's minus badge sits on its corner: read just before it.
        readingOrder << badge << cell;
    }
    veskReadInOrder(board_, readingOrder);
    // Gives the scroll area its range, as the board has no layout to report a height.
    board_->setMinimumHeight(arrangement.height);
}

void HomepageView::resizeEvent(QResizeEvent *event) {
    VeskWidget::resizeEvent(event);
    const bool canFill = event->size().height() >= kFilledMinHeight;
    const bool first = !sized_;
    // Set before refresh, which would otherwise stop short of placing anything.
    sized_ = true;
    // The last test also covers a view that is tall enough but scrolls, for example in edit mode:
    // it refreshes on each resize. Below 480 px the board follows width changes by itself.
    if (first || canFill != (event->oldSize().height() >= kFilledMinHeight) || canFill != filled_) refresh();
}

void HomepageView::themeChanged() {
    VeskWidget::themeChanged();
    // The gap may go from 16 to 12 with the style; being part of the signature, it makes a filled
    // layout build again.
    refresh();
}

QCoro::Task<void> HomepageView::done() {
    QPointer<HomepageView> self(this);
    // The view may be destroyed while the save runs. This copy keeps the provider alive until
    // then, and after the wait the view is reached only through `self`.
    const std::shared_ptr<HomepageProvider> provider = provider_;
    std::optional<QString> failure;
    try {
        co_await provider->finishEdit();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure) co_return;
    Logger::fromLocator()->w(QStringLiteral("HomepageView: could not save the homepage"), *failure);
    if (self)
        showVeskToast(self, QStringLiteral("Could not save the homepage: ") + *failure, VeskToastVariant::destructive);
}

void HomepageView::beginDrag(HomepageCell *cell, QPoint grabbedAt, QPoint global) {
    if (!editing_ || dragged_ || filled_) return;
    VeskOverlayHost *overlay = VeskOverlayHost::of(this);
    if (!overlay) return;
    dragged_ = cell->id();
    grabbedAt_ = grabbedAt;
    lastEntered_ = cell->id();
    // Grabbed before setDragged, so the picture shows the card as it was before being marked as
    // dragged.
    picture_ = new HomepageDragPicture(cell->grab());
    overlay->add(picture_, VeskOverlayHost::Layer::menu);
    picture_->show();
    cell->setDragged(true);
    if (HomepageRoundBadge *badge = badges_.value(cell->id())) badge->hide();
    // The press went to the cell; with the grab, moves and the release come to this view wherever
    // the pointer goes.
    grabMouse(Qt::ClosedHandCursor);
    dragTo(global);
}

void HomepageView::dragTo(QPoint global) {
    if (!dragged_) return;
    // Keeps the grabbed point under the pointer: at (300, 200) with the card held at (20, 10), its
    // corner goes to (280, 190).
    if (picture_) picture_->placeCard(VeskOverlayHost::of(this)->fromGlobal(global) - grabbedAt_);
    QString over;
    // Cards scrolled out of sight still count as visible to Qt, so a pointer outside the viewport
    // must not match them.
    const bool inView = scroll_->viewport()->rect().contains(scroll_->viewport()->mapFromGlobal(global));
    if (inView)
        for (auto it = cells_.begin(); it != cells_.end(); ++it) {
            HomepageCell *c = it.value();
            if (c->isVisible() && c->rect().contains(c->mapFromGlobal(global))) over = it.key();
        }
    // Acts on entering a card, not on each mouse move: after a reorder another card may lie under
    // a pointer that rests, and the two would keep changing places. Leaving a card stores another
    // value, so entering it again counts.
    if (over == lastEntered_) return;
    lastEntered_ = over;
    if (!over.isEmpty() && over != *dragged_) provider_->moveTo(*dragged_, over);
}

void HomepageView::endDrag() {
    // Reached from the release and from refresh; a second call finds no drag and does nothing.
    if (!dragged_) return;
    const QString id = *dragged_;
    dragged_.reset();
    lastEntered_.clear();
    releaseMouse();
    if (picture_) picture_->deleteLater();
    picture_ = nullptr;
    if (HomepageCell *c = cells_.value(id)) c->setDragged(false);
    // When refresh ends the drag, editing_ still has its old value, so the badge is shown here and
    // hidden again by refresh's own pass over the badges.
    if (HomepageRoundBadge *badge = badges_.value(id); badge && editing_) badge->show();
}

void HomepageView::mouseMoveEvent(QMouseEvent *event) {
    if (!dragged_) {
        VeskWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    dragTo(event->globalPosition().toPoint());
}

void HomepageView::mouseReleaseEvent(QMouseEvent *event) {
    if (!dragged_) {
        VeskWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The release may be at a point no move event reported, so it counts as a last move before the
    // drag ends.
    dragTo(event->globalPosition().toPoint());
    endDrag();
}
