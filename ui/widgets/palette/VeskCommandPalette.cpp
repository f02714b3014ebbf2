/*
 * Shows a searchable command list: a query field over a scrolling column of rows that the list
 * widget paints itself. Each edit of the query runs recompute(), which rebuilds the results, puts
 * the selection back on the first row and has the list lay out again. The list keeps no copy of
 * results or selection: it reads both from the palette through a reference and holds just the row
 * geometry. Keys caught on the query field, mouse events on the list and accessible press actions
 * all end in the palette's selection and activation methods. Accessible row objects are built on
 * request and dropped when the results change.
 */
#include "ui/widgets/palette/VeskCommandPalette.h"

#include "ui/theme/VeskContrast.h"
#include "ui/theme/VeskSvgAsset.h"
#include "ui/widgets/core/VeskAccessibleLeaf.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskElision.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kRowPadX = 12;
constexpr int kRowPadY = 8;

// Takes both theme and text scale from the widget, so text is measured and painted with the same
// font wherever this is used. Measuring with another font would make row heights and cut labels
// disagree with what is drawn.
QFont fontOf(const VeskWidget &w, VeskText::Kind kind, const VeskTextOptions &o = {}) {
    return VeskText::style(kind, o).font(w.theme(), w.textScale());
}

} // namespace

// Walks the label one character at a time until the limit or the end. A label of exactly
// kLabelLimit characters reaches the end and comes back unchanged; one more character and the
// first kLabelLimit are kept, with three dots added beyond the limit.
QString VeskCommandPalette::shownLabel(const QString &label) {
    // Counted in characters, so a pair of surrogates is never cut apart.
    qsizetype cut = 0;
    int characters = 0;
    while (cut < label.size() && characters < kLabelLimit) {
        // A surrogate pair moves the cut by two code units but counts as one character. A lone
        // surrogate, such as a high one at the very end of the label, moves it by one, so the loop
        // can't step past the string.
        cut +=
            (label.at(cut).isHighSurrogate() && cut + 1 < label.size() && label.at(cut + 1).isLowSurrogate()) ? 2 : 1;
        ++characters;
    }
    if (cut >= label.size()) return label;
    return label.left(cut) + QStringLiteral("...");
}

// The closing recompute() reads the query field, the list, the scroll area and the empty notice,
// so all four must exist before it runs. It also gives the palette its first rows, since an empty
// query lists all items.
VeskCommandPalette::VeskCommandPalette(QList<VeskCommandPaletteItem> items, Filter filter, ExtraResults extraResults,
                                       QWidget *parent)
    : VeskWidget(parent), items_(std::move(items)), filter_(std::move(filter)), extra_(std::move(extraResults)) {
    setObjectName(QStringLiteral("veskCommandPalette"));
    setFixedWidth(kWidth);
    setMaximumHeight(kMaxHeight);

    auto *search = new QWidget;
    search->setObjectName(QStringLiteral("paletteSearchRow"));
    auto *row = new QHBoxLayout(search);
    row->setContentsMargins(12, 12, 12, 13); // the last pixel is the bottom border
    row->setSpacing(12);
    auto *icon = new VeskSvgView(VeskSvgAsset::search, std::nullopt, true, QSizeF(16, 16));
    icon->setTintRole(&VeskColor::textSecondary);
    row->addWidget(icon);
    query_ = new QLineEdit;
    query_->setObjectName(QStringLiteral("paletteQuery"));
    query_->setFrame(false);
    query_->setTextMargins(0, 0, 0, 0);
    query_->setPlaceholderText(QStringLiteral("Search commands and code..."));
    query_->setAccessibleName(QStringLiteral("Search commands and code"));
    query_->setProperty("veskAutofocus", true);
    // Up, Down and Enter are typed into the field, which keeps the focus; the filter lets the
    // palette act on them without the list ever needing focus.
    query_->installEventFilter(this);
    row->addWidget(query_, 1);

    list_ = new PaletteResultList(*this);
    scroll_ = new VeskScrollArea;
    scroll_->setContent(list_);
    scroll_->setWidgetResizable(true);
    empty_ = new QWidget;
    auto *emptyCol = new QVBoxLayout(empty_);
    emptyCol->setContentsMargins(24, 24, 24, 24);
    emptyCol->addWidget(VeskText::secondary13(QStringLiteral("No matching results")));

    auto *col = new QVBoxLayout(this);
    // One pixel on each side is left free for the frame that paintEvent() draws; children laid out
    // over it would cover the border.
    col->setContentsMargins(1, 1, 1, 1);
    col->setSpacing(0);
    col->addWidget(search);
    col->addWidget(scroll_, 1);
    col->addWidget(empty_);

    connect(query_, &QLineEdit::textChanged, this, [this] { recompute(); });
    styleQuery();
    recompute();
}

// The order matters: results and selection must be final before the list is reset, because reset()
// reads the rows and announces the selection, and the height computed afterwards depends on the
// tops it has just stored.
void VeskCommandPalette::recompute() {
    ++searches_;
    const QString query = query_->text().toLower();
    results_.clear();
    // Without a filter, a query that isn't empty matches none of the fixed items. The filter
    // receives the query in lower case, so it has to fold the case of the item's own text itself.
    for (const VeskCommandPaletteItem &item : items_)
        if (query.isEmpty() || (filter_ && filter_(item, query))) results_.append(item);
    // Extra results need at least two UTF-16 units and come after the fixed items: "a" asks for
    // none, "ab" calls extra_ with "ab".
    if (query.size() > 1 && extra_) results_ += extra_(query);
    selected_ = 0;
    const bool any = !results_.isEmpty();
    scroll_->setVisible(any);
    empty_->setVisible(!any);
    list_->reset();
    scroll_->verticalScrollBar()->setValue(0);
    // The list takes only the height its rows need, within the dialog's limit.
    const int chrome = 2 + query_->parentWidget()->sizeHint().height();
    scroll_->setFixedHeight(qMin(list_->sizeHint().height(), kMaxHeight - chrome));
    updateGeometry();
    adjustSize();
}

// Moves the highlight without touching the results. An unchanged index returns early, so moving
// the mouse within one row causes no repaint and no repeated announcement.
void VeskCommandPalette::setSelectedIndex(int index) {
    if (index == selected_ || index < 0 || index >= results_.size()) return;
    // Taken before selected_ changes, so the old row is repainted without its highlight as well as
    // the new one with it.
    const QRect before = list_->rowRect(selected_);
    selected_ = index;
    list_->update(before);
    list_->update(list_->rowRect(selected_));
    list_->announceSelection();
    // Asks for the row's centre plus a margin of half its height, so the whole row scrolls into
    // view. A row 40 px tall at top 80 has its centre at 99 and a margin of 21, which covers 78 to
    // 120. The zero x keeps the view from moving sideways.
    scroll_->ensureVisible(0, list_->rowRect(selected_).center().y(), 0, list_->rowRect(selected_).height() / 2 + 1);
}

// isVisible() also needs the palette itself to be shown, so this is false before then, even when
// the results are empty.
bool VeskCommandPalette::showsNoResults() const { return empty_->isVisible(); }

// Activates a result for Enter, a click and the accessible press action alike. An index outside
// the results is ignored.
void VeskCommandPalette::selectResult(int index) {
    if (index < 0 || index >= results_.size()) return;
    // Copied rather than referenced, since the action runs after the palette has been asked to
    // close, when results_ may be gone. The lambda below holds the copy and a weak pointer to the
    // window, not the palette.
    const auto action = results_[index].onSelected;
    // The dialog goes first, so what the item opens or switches is not under it.
    QPointer<QWidget> host = window();
    bool inRoute = false;
    for (QWidget *w = parentWidget(); w && !inRoute; w = w->parentWidget())
        inRoute = qobject_cast<VeskDialogRoute *>(w);
    const auto run = [host, action] {
        if (action) VeskActionErrors::call(host, action);
    };
    // Outside a dialog route there is nothing to close, so the palette just hides itself and the
    // action runs at once.
    if (!inRoute) {
        hide();
        run();
        return;
    }
    VeskDialogRoute::closeOfThen(this, run);
}

// Returning false leaves a key to the field, so typing and moving the cursor work as usual;
// returning true consumes it. With no results the four handled keys are still consumed, so Enter
// goes no further.
bool VeskCommandPalette::eventFilter(QObject *watched, QEvent *event) {
    if (watched != query_ || event->type() != QEvent::KeyPress) return VeskWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const int k = key->key();
    if (k != Qt::Key_Up && k != Qt::Key_Down && k != Qt::Key_Return && k != Qt::Key_Enter) return false;
    const int n = int(results_.size());
    if (n == 0) return true;
    // The selection wraps at both ends. With five results, Down from 4 gives 5 % 5 = 0, and Up
    // from 0 gives (0 + 5 - 1) % 5 = 4; adding n first keeps the left side from going negative.
    if (k == Qt::Key_Down) setSelectedIndex((selected_ + 1) % n);
    else if (k == Qt::Key_Up) setSelectedIndex((selected_ + n - 1) % n);
    else if (!key->isAutoRepeat()) selectResult(selected_);
    return true;
}

void VeskCommandPalette::showEvent(QShowEvent *event) {
    VeskWidget::showEvent(event);
    // After the first frame the field takes the keys.
    QPointer<QLineEdit> field = query_;
    // The timer is bound to the palette and the field is held weakly, so nothing is touched if the
    // palette is destroyed before the event loop gets here.
    QTimer::singleShot(0, this, [field] {
        if (field) field->setFocus(Qt::PopupFocusReason);
    });
}

// QLineEdit doesn't read the theme, so font and colours are pushed into it here, once on
// construction and again on each theme change. The transparent base lets the surface painted by
// the palette show through.
void VeskCommandPalette::styleQuery() {
    query_->setFont(fontOf(*this, VeskText::Kind::primary13));
    QPalette p = query_->palette();
    const VeskColor &c = theme().colors();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::PlaceholderText, c.textSecondary);
    p.setColor(QPalette::Highlight, veskWithOpacity(c.primary, 0.3));
    p.setColor(QPalette::HighlightedText, c.text);
    query_->setPalette(p);
}

void VeskCommandPalette::themeChanged() {
    styleQuery();
    VeskWidget::themeChanged();
}

void VeskCommandPalette::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeskColor &c = theme().colors();
    const qreal r = theme().chrome().borderRadiusSmall;
    p.setPen(QPen(c.border, 1));
    p.setBrush(c.surface);
    // The half-pixel inset centres the 1 px pen on whole pixels, which keeps the straight edges
    // sharp under antialiasing.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    // The search row's bottom border.
    const QWidget *search = query_->parentWidget();
    // Falls in the extra pixel of the search row's bottom margin, clear of the field, and stops
    // one pixel short of the frame on both sides.
    p.fillRect(QRect(1, search->geometry().bottom(), width() - 2, 1), c.border);
}

QCoro::Task<void> VeskCommandPalette::open(QWidget *context, QList<VeskCommandPaletteItem> items, Filter filter,
                                           ExtraResults extraResults) {
    // The lambda owns the items and callbacks, and being const it copies them into the palette it
    // makes, so it stays usable after a call.
    const auto build = [items = std::move(items), filter = std::move(filter),
                        extra = std::move(extraResults)]() -> QWidget * {
        return new VeskCommandPalette(items, filter, extra);
    };
    // Made before the co_await: GCC 12 frees temporaries of the awaited
    // expression twice.
    // The list shrinks to the results as the query narrows them: the query
    // field stays where it was.
    VeskDialogRouteOptions options = VeskDialogs::themedOptions();
    options.keepTop = true;
    auto dialog = VeskDialogRoute::open(context, QStringLiteral("Command palette"), build, options);
    co_await std::move(dialog);
}

// --- Rows -----------------------------------------------------------------------

namespace {
// Declared ahead because the list's constructor needs it as a template argument, while its body
// needs the interface classes defined further down.
QAccessibleInterface *paletteFactory(const QString &, QObject *object);
} // namespace

// Runs while the palette is still being constructed, so it only binds the reference; rows are
// first read in reset().
PaletteResultList::PaletteResultList(VeskCommandPalette &palette) : palette_(palette) {
    setObjectName(QStringLiteral("paletteResults"));
    VeskAccessible::installFactory<paletteFactory>();
    // Without tracking, Qt sends move events only while a button is held, and hovering couldn't
    // move the selection.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // A label wider than its row (at a large text size) is cut with an
    // ellipsis; its row's tooltip and accessible name give it whole.
    VeskElision::markOnPurpose(this);
    measure();
}

void PaletteResultList::measure() {
    VeskTextOptions o;
    const qreal label = QFontMetricsF(fontOf(*this, VeskText::Kind::primary13)).height();
    const qreal sub = QFontMetricsF(fontOf(*this, VeskText::Kind::secondary12)).height();
    plainHeight_ = int(std::ceil(label)) + 2 * kRowPadY;
    subtitledHeight_ = int(std::ceil(label + 2 + sub)) + 2 * kRowPadY;
}

// Tests whether a subtitle is set, not whether it has text, so an empty one still gets the taller
// row. paintEvent() uses the same test.
int PaletteResultList::rowHeight(int index) const {
    return palette_.results()[index].subtitle ? subtitledHeight_ : plainHeight_;
}

// Rebuilds tops_, which holds the top of each row plus one final entry for the total height. Rows
// of 33, 49 and 33 px give 0, 33, 82, 115; no rows give a single 0. Must run after any change to
// the results or the row heights, since hit testing, painting and sizing all read it.
void PaletteResultList::reset() {
    announceRows();
    tops_.clear();
    int y = 0;
    for (int i = 0; i < palette_.results().size(); ++i) {
        tops_.append(y);
        y += rowHeight(i);
    }
    tops_.append(y);
    updateGeometry();
    // The scroll area resizes its content to the viewport; the minimum height stops it squeezing a
    // long list, so it scrolls instead.
    setMinimumHeight(y);
    update();
}

QSize PaletteResultList::sizeHint() const {
    return QSize(VeskCommandPalette::kWidth - 2, tops_.isEmpty() ? 0 : tops_.last());
}

// Finds the first top greater than y and steps back one. With tops 0, 33, 82, 115, y = 81 gives
// row 1 and y = 82 gives row 2. Positions above the first row or from 115 down give -1, as does an
// empty list.
int PaletteResultList::rowAt(int y) const {
    if (tops_.size() < 2 || y < 0 || y >= tops_.last()) return -1;
    const auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
    return int(it - tops_.begin()) - 1;
}

QRect PaletteResultList::rowRect(int index) const {
    if (index < 0 || index + 1 >= tops_.size()) return {};
    return QRect(0, tops_[index], width(), tops_[index + 1] - tops_[index]);
}

namespace {
// One row of the palette's list; not a widget of its own.
class PaletteRowInterface : public VeskAccessibleLeaf<PaletteResultList>, public QAccessibleActionInterface {
public:
    PaletteRowInterface(PaletteResultList *list, int index) : VeskAccessibleLeaf(list), index_(index) {}
    // A client may still hold a row after the results have shrunk; the other methods check this
    // before reading the item.
    bool isValid() const override { return owner_ && index_ < owner_->palette().results().size(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        const VeskCommandPaletteItem &item = owner_->palette().results()[index_];
        if (t == QAccessible::Name) return VeskCommandPalette::shownLabel(item.label);
        if (t == QAccessible::Description) {
            QStringList parts;
            if (item.subtitle && !item.subtitle->isEmpty()) parts << *item.subtitle;
            if (!item.category.isEmpty()) parts << item.category;
            return parts.join(QStringLiteral(", "));
        }
        return QString();
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = owner_->palette().selectedIndex() == index_;
        // The field keeps the focus while the chosen row is told as the
        // list's selection: one object reports the focus, the field.
        const QRect r = owner_->rowRect(index_);
        // Tested against the visible region, so rows scrolled out of the viewport count as
        // offscreen.
        s.offscreen = !owner_->visibleRegion().intersects(r);
        return s;
    }
    QRect rect() const override {
        if (!isValid()) return QRect();
        const QRect r = owner_->rowRect(index_);
        return QRect(owner_->mapToGlobal(r.topLeft()), r.size());
    }
    void *interface_cast(QAccessible::InterfaceType type) override {
        // The cast has to happen before the pointer becomes void*: with two base classes, the
        // action part lies at a different address from the object itself.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString &name) override {
        if (name == QAccessibleActionInterface::pressAction() && isValid())
            const_cast<VeskCommandPalette &>(owner_->palette()).selectResult(index_);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    int index() const { return index_; }

private:
    int index_;
};

class PaletteListInterface : public QAccessibleWidget {
public:
    explicit PaletteListInterface(PaletteResultList *list) : QAccessibleWidget(list, QAccessible::List) {}
    PaletteResultList *list() const { return static_cast<PaletteResultList *>(widget()); }
    int childCount() const override { return int(list()->palette().results().size()); }
    // Reuses the object already made for an index, so repeated queries get the same row. The cache
    // is mutable because Qt declares this method const.
    QAccessibleInterface *child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        if (QAccessibleInterface *known = rows_.known(index)) return known;
        return rows_.add(index, new PaletteRowInterface(list(), index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        const auto *row = dynamic_cast<const PaletteRowInterface *>(child);
        return row && row->parent() == this ? row->index() : -1;
    }
    // Points clients to the selected row, although keyboard focus stays in the query field.
    QAccessibleInterface *focusChild() const override {
        const int i = list()->palette().selectedIndex();
        return i >= 0 && i < childCount() ? child(i) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return QStringLiteral("Results");
        return QAccessibleWidget::text(t);
    }
    void drop() { rows_.drop(); }

private:
    mutable VeskAccessibleLeaves rows_;
};

QAccessibleInterface *paletteFactory(const QString &, QObject *object) {
    if (auto *list = qobject_cast<PaletteResultList *>(object)) return new PaletteListInterface(list);
    // A null result tells Qt to go on to other factories for objects that aren't this list.
    return nullptr;
}
} // namespace

// Cached rows are known by index, and after a new search an index may stand for another result, so
// they are dropped before clients hear of the reset. The selection follows, since a reset leaves
// clients without one. The cast relies on paletteFactory having made the interface.
void PaletteResultList::announceRows() {
    if (!QAccessible::isActive()) return;
    if (auto *iface = static_cast<PaletteListInterface *>(QAccessible::queryAccessibleInterface(this))) iface->drop();
    QAccessibleTableModelChangeEvent e(this, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&e);
    announceSelection();
}

void PaletteResultList::announceSelection() {
    if (!QAccessible::isActive() || palette_.selectedIndex() < 0 || palette_.results().isEmpty()) return;
    QAccessibleEvent selection(this, QAccessible::Selection);
    // The child number is the result index, the same numbering that child() and indexOfChild()
    // use.
    selection.setChild(palette_.selectedIndex());
    QAccessible::updateAccessibility(&selection);
}

void PaletteResultList::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    const VeskColor &c = theme().colors();
    const QFont labelFont = fontOf(*this, VeskText::Kind::primary13);
    const QFont smallFont = fontOf(*this, VeskText::Kind::secondary12);
    const QFontMetricsF lm(labelFont);
    const QFontMetricsF sm(smallFont);
    const auto &results = palette_.results();
    // Painting starts at the row under the top of the dirty area and stops at the first row below
    // it, so long lists cost no more than what shows. A -1 from rowAt() falls back to row 0.
    const int first = qMax(0, rowAt(event->rect().top()));
    for (int i = first; i < results.size(); ++i) {
        const QRect row = rowRect(i);
        if (row.top() > event->rect().bottom()) break;
        if (i == palette_.selectedIndex()) {
            p.fillRect(row, veskWithOpacity(c.primary, 0.1));
            // The tint alone is faint: a bar at the row's start that reaches
            // 3:1 against the palette marks the chosen row.
            p.fillRect(QRect(row.left(), row.top(), 3, row.height()),
                       VeskContrast::nearestShade(c.primary, c.surface, VeskContrast::kLarge));
        }
        const auto &item = results[i];
        const QRect inner = row.adjusted(kRowPadX, kRowPadY, -kRowPadX, -kRowPadY);
        const qreal categoryWidth = sm.horizontalAdvance(item.category);
        const QRectF labelRect = this->labelRect(i);
        p.setFont(labelFont);
        p.setPen(c.text);
        p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, drawnLabel(i));
        p.setFont(smallFont);
        if (item.subtitle) {
            p.setPen(c.textTertiary);
            p.drawText(QRectF(inner.left(), labelRect.bottom() + 2, labelRect.width(), sm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, *item.subtitle);
        }
        p.setPen(c.textSecondary);
        // QRect::right() is one less than the true edge, hence the extra pixel of width. With
        // inner from 12 and 100 wide, right() is 111; a 30 px category starts at 81, is 31 wide
        // and ends at 112.
        p.drawText(QRectF(inner.right() - categoryWidth, inner.top(), categoryWidth + 1, inner.height()),
                   Qt::AlignRight | Qt::AlignVCenter, item.category);
    }
}

// The category keeps its full width and the label gets what remains less a 12 px gap. In a row 500
// px wide, inner is 476, and a 60 px category leaves 404 for the label. The gap is taken off even
// when the category is empty.
QRectF PaletteResultList::labelRect(int index) const {
    const QRect inner = rowRect(index).adjusted(kRowPadX, kRowPadY, -kRowPadX, -kRowPadY);
    const qreal categoryWidth =
        QFontMetricsF(fontOf(*this, VeskText::Kind::secondary12)).horizontalAdvance(palette_.results()[index].category);
    const qreal height = QFontMetricsF(fontOf(*this, VeskText::Kind::primary13)).height();
    return QRectF(inner.left(), inner.top(), inner.width() - categoryWidth - 12, height);
}

// Cuts twice: first to the character limit, then to the pixel width. Both painting and the tooltip
// test use this, so a tooltip appears exactly when the drawn text was shortened to fit.
QString PaletteResultList::drawnLabel(int index) const {
    return QFontMetricsF(fontOf(*this, VeskText::Kind::primary13))
        .elidedText(VeskCommandPalette::shownLabel(palette_.results()[index].label), Qt::ElideRight,
                    labelRect(index).width());
}

bool PaletteResultList::event(QEvent *event) {
    if (event->type() != QEvent::ToolTip) return VeskWidget::event(event);
    // A label cut to its row shows whole in a tooltip over the row.
    const auto *help = static_cast<QHelpEvent *>(event);
    const int row = rowAt(help->pos().y());
    const QString whole = row >= 0 ? VeskCommandPalette::shownLabel(palette_.results()[row].label) : QString();
    // Passing the row's rectangle makes Qt hide the tooltip once the pointer leaves that row.
    if (row >= 0 && drawnLabel(row) != whole) QToolTip::showText(help->globalPos(), whole, this, rowRect(row));
    else QToolTip::hideText();
    return true;
}

void PaletteResultList::mouseMoveEvent(QMouseEvent *event) {
    // Hovering only moves the selection; nothing is searched again.
    const int row = rowAt(int(event->position().y()));
    if (row >= 0) palette_.setSelectedIndex(row);
}

// The row under the release counts, not the one pressed, and a release above or below the rows
// picks none. Other buttons are accepted too, so they don't pass on to a parent widget.
void PaletteResultList::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const int row = rowAt(int(event->position().y()));
    if (row >= 0) palette_.selectResult(row);
}

// Fonts may have changed, so the heights are measured first; reset() would otherwise stack the
// rows with the old ones.
void PaletteResultList::themeChanged() {
    measure();
    reset();
    VeskWidget::themeChanged();
}
