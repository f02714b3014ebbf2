#include "ui/frame/notifications/NotificationBell.h"

#include "core/providers/notifications/NotificationProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/LogFailure.h"
#include "core/utils/ServiceLocator.h"
#include "ui/frame/notifications/NotificationLinkText.h"
#include "ui/theme/VeskColor.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSeparator.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/feedback/VeskTooltip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

QString notificationTimeAgo(const QDateTime &time, const QDateTime &now) {
    const qint64 seconds = time.secsTo(now);
    if (seconds < 60) return QStringLiteral("just now");
    const qint64 minutes = seconds / 60;
    if (minutes < 60) return QStringLiteral("%1m ago").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours > 23) return QStringLiteral("%1d ago").arg(hours / 24);
    return QStringLiteral("%1h ago").arg(hours);
}

QStringList notificationPlaces(const QStringList &titles) {
    QHash<QString, int> count;
    for (const QString &t : titles) ++count[t];
    QHash<QString, int> seen;
    QStringList out;
    for (const QString &t : titles) {
        const int of = count.value(t);
        out << (of > 1 ? QStringLiteral(", %1 of %2").arg(++seen[t]).arg(of) : QString());
    }
    return out;
}

namespace {
// The history's scroll view: as tall as its rows at the width it has, up to
// the panel's most. The rows take the viewport's width, which leaves room for
// the bar of a history that scrolls.
class HistoryScroll : public VeskScrollArea {
public:
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const int inner = width - 2 * frameWidth();
        return std::min(NotificationPanel::kMaxListHeight, widget()->heightForWidth(inner)) + 2 * frameWidth();
    }
    QSize sizeHint() const override {
        return QSize(NotificationBell::kPanelWidth, heightForWidth(NotificationBell::kPanelWidth));
    }
};
} // namespace

NotificationBell::NotificationBell(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("notificationBell"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    provider_ = locator().maybeGet<NotificationProvider>();
    if (!provider_) return;
    VeskButtonOptions options;
    options.variant = ButtonVariant::icon;
    options.icon = VeskSvgAsset::bell;
    options.small = true;
    // The open panel is the press's answer: the bell keeps its picture
    // instead of turning into a spinner while the panel is open.
    options.skipLoading = true;
    button_ = new VeskButton(
        QString(), [this] { return open(); }, options);
    button_->setAccessibleName(QStringLiteral("Notifications"));
    button_->setObjectName(QStringLiteral("notificationBellButton"));
    layout->addWidget(button_);
}

QCoro::Task<void> NotificationBell::open() {
    if (panelOpen_) co_return;
    panelOpen_ = true;
    QPointer<NotificationBell> self(this);
    const QRect bounds = getGlobalBoundsForContext(button_);
    auto *menu = new VeskMenu({new NotificationPanel(provider_)}, qreal(kPanelWidth));
    // Buttons and a list, not menu items: a screen reader hears a dialog.
    menu->setAccessibleRole(QAccessible::Dialog);
    menu->setAccessibleName(QStringLiteral("Notifications"));
    // The panel lists every notification, those of the toasts too: they
    // wait hidden while it is open rather than cover its header.
    QPointer<VeskOverlayHost> overlay = VeskOverlayHost::of(this);
    overlay->holdToasts(true);
    co_await showVeskMenu(this, menu, bounds.bottomRight(), VeskAlignment::topRight());
    if (overlay) overlay->holdToasts(false);
    if (self) panelOpen_ = false;
}

NotificationPanel::NotificationPanel(std::shared_ptr<NotificationProvider> provider, QWidget *parent)
    : VeskMenuEntity(parent), provider_(std::move(provider)) {
    setObjectName(QStringLiteral("notificationPanel"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    auto *header = new QWidget;
    headerRow_ = new QHBoxLayout(header);
    headerRow_->setContentsMargins(12, 10, 8, 10);
    VeskTextOptions bold;
    bold.bold = true;
    headerRow_->addWidget(VeskText::primary13(QStringLiteral("Notifications"), bold), 1);
    column_->addWidget(header);
    column_->addWidget(new VeskSeparator);

    list_ = new QWidget;
    rowsLayout_ = new QVBoxLayout(list_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    scroll_ = new HistoryScroll;
    scroll_->setObjectName(QStringLiteral("notificationsList"));
    scroll_->setContent(list_);
    column_->addWidget(scroll_);
    connect(provider_.get(), &ChangeNotifier::changed, &guard_, [this] { refresh(); });
    refresh();
}

QSize NotificationPanel::sizeHint() const {
    // The texts wrap, so the height is the one at the width the menu gives,
    // inside its border.
    int width = NotificationBell::kPanelWidth;
    if (const QLayout *menu = parentWidget() ? parentWidget()->layout() : nullptr)
        width -= menu->contentsMargins().left() + menu->contentsMargins().right();
    return QSize(NotificationBell::kPanelWidth, layout()->totalHeightForWidth(width));
}

void NotificationPanel::refresh() {
    const QList<NotificationItem> &history = provider_->history();

    // Goes below with the rows that go.
    QWidget *clearAllGone = nullptr;
    if (history.isEmpty() && clearAll_) {
        clearAllGone = clearAll_;
        clearAll_ = nullptr;
    } else if (!history.isEmpty() && !clearAll_) {
        VeskButtonOptions ghost;
        ghost.variant = ButtonVariant::ghost;
        ghost.small = true;
        const auto provider = provider_;
        clearAll_ = new VeskButton(
            QStringLiteral("Clear all"), [provider] { return provider->clearAll(); }, ghost);
        clearAll_->setObjectName(QStringLiteral("notificationsClearAll"));
        headerRow_->addWidget(clearAll_);
    }
    if (!history.isEmpty() && empty_) {
        empty_->hide();
        empty_->deleteLater();
        empty_ = nullptr;
    } else if (history.isEmpty() && !empty_) {
        auto *text = VeskText::secondary12(QStringLiteral("No notifications"));
        text->setObjectName(QStringLiteral("notificationsEmpty"));
        empty_ = new QWidget;
        auto *boxLayout = new QHBoxLayout(empty_);
        boxLayout->setContentsMargins(0, 24, 0, 24);
        boxLayout->addWidget(text, 0, Qt::AlignHCenter);
        column_->insertWidget(column_->indexOf(scroll_), empty_);
    }

    // Each notification keeps its row while the row draws it as it is.
    QHash<QString, QList<NotificationRow *>> old;
    for (NotificationRow *row : std::as_const(rows_)) old[row->item().id] << row;
    QStringList titles;
    for (const NotificationItem &item : history) titles << item.title;
    const QStringList places = notificationPlaces(titles);
    QList<NotificationRow *> next;
    for (qsizetype i = 0; i < history.size(); ++i) {
        NotificationRow *row = nullptr;
        auto same = old.find(history[i].id);
        if (same != old.end() && !same->isEmpty() && same->first()->draws(history[i])) row = same->takeFirst();
        if (row) row->update(history[i], places[i]);
        else row = new NotificationRow(history[i], provider_, places[i]);
        next << row;
    }
    QList<NotificationRow *> gone;
    for (NotificationRow *row : std::as_const(rows_))
        if (!next.contains(row)) gone << row;

    // The focus in a row that goes passes to the row that takes its place.
    QWidget *focus = QApplication::focusWidget();
    NotificationRow *focusGone = nullptr;
    for (NotificationRow *row : std::as_const(gone))
        if (focus && row->isAncestorOf(focus)) focusGone = row;
    Anchor anchor = anchorBefore(next);
    NotificationRow *heir = nullptr;
    if (focusGone) {
        const qsizetype at = rows_.indexOf(focusGone);
        // The first row that stays after it, else the last before it.
        for (qsizetype i = at + 1; i < rows_.size() && !heir; ++i)
            if (next.contains(rows_[i])) heir = rows_[i];
        for (qsizetype i = at - 1; i >= 0 && !heir; --i)
            if (next.contains(rows_[i])) heir = rows_[i];
        if (heir && (anchor.row == nullptr || anchor.row == heir))
            anchor = {heir, focusGone->y() - scroll_->verticalScrollBar()->value()};
    }

    rows_ = next;
    placeRows();
    if (heir) heir->dismissButton()->setFocus(Qt::OtherFocusReason);
    // A control that goes with the focus in it hands the focus on to the next
    // one that shows: the one holding it goes last, so none of those going
    // with it (Clear all, the rows cleared with it) takes the focus on its way.
    QList<QWidget *> going(gone.begin(), gone.end());
    if (clearAllGone) going << clearAllGone;
    std::stable_partition(going.begin(), going.end(), [now = QApplication::focusWidget()](QWidget *w) {
        return !(now && (w == now || w->isAncestorOf(now)));
    });
    for (QWidget *w : std::as_const(going)) {
        w->hide();
        w->deleteLater();
    }
    if (anchor.row && rows_.contains(anchor.row))
        scroll_->verticalScrollBar()->setValue(anchor.row->y() - anchor.fromTop);

    updateGeometry();
    if (parentWidget()) parentWidget()->updateGeometry();
}

NotificationPanel::Anchor NotificationPanel::anchorBefore(const QList<NotificationRow *> &kept) const {
    // A list that does not scroll yet grows with its rows, up to its most.
    const QScrollBar *bar = scroll_->verticalScrollBar();
    if (!scroll_->isVisible() || bar->maximum() == 0) return {};
    const int top = bar->value();
    const int bottom = top + scroll_->viewport()->height();
    const auto inView = [&](const NotificationRow *row) {
        return row->geometry().bottom() >= top && row->geometry().top() < bottom;
    };
    // The row someone works in (the focus in it), else the first one in view.
    QWidget *focus = QApplication::focusWidget();
    for (NotificationRow *row : std::as_const(rows_))
        if (focus && row->isAncestorOf(focus) && kept.contains(row) && inView(row)) return {row, row->y() - top};
    // At the top, nobody scrolled: the newest comes into view.
    if (top == 0) return {};
    for (NotificationRow *row : std::as_const(rows_))
        if (kept.contains(row) && row->geometry().bottom() >= top) return {row, row->y() - top};
    return {};
}

void NotificationPanel::placeRows() {
    while (QLayoutItem *item = rowsLayout_->takeAt(0)) delete item;
    while (separators_.size() > std::max<qsizetype>(0, rows_.size() - 1)) {
        QWidget *line = separators_.takeLast();
        line->hide();
        line->deleteLater();
    }
    while (separators_.size() < rows_.size() - 1) separators_ << new VeskSeparator;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (i > 0) {
            rowsLayout_->addWidget(separators_[i - 1]);
            separators_[i - 1]->show();
        }
        rowsLayout_->addWidget(rows_[i]);
        rows_[i]->show();
    }
    scroll_->setVisible(!rows_.isEmpty());
    // Its height follows its rows: the panel's layout asks it again.
    scroll_->updateGeometry();
    // Laid out now rather than at the next turn of the loop, so that the
    // rows stand where the view is kept before anything is drawn.
    rowsLayout_->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll_, &request);
}

NotificationRow::NotificationRow(NotificationItem item, std::shared_ptr<NotificationProvider> provider,
                                 const QString &place, QWidget *parent)
    : QWidget(parent), item_(std::move(item)), provider_(std::move(provider)) {
    setObjectName(QStringLiteral("notificationRow"));
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(0);

    VeskSvgView *icon = nullptr;
    switch (item_.dialogType) {
    case DialogType::success:
        icon = new VeskSvgView(VeskSvgAsset::circleCheck, veskHealthyGreen(), false, QSizeF(14, 14));
        break;
    case DialogType::error:
        icon = new VeskSvgView(VeskSvgAsset::circleAlert, std::nullopt, true, QSizeF(14, 14));
        icon->setTintRole(&VeskColor::error);
        break;
    case DialogType::info:
        icon = new VeskSvgView(VeskSvgAsset::info, std::nullopt, true, QSizeF(14, 14));
        icon->setTintRole(&VeskColor::info);
        break;
    }
    icon->setContentsMargins(0, 2, 0, 0);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(8);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    VeskTextOptions bold;
    bold.bold = true;
    titleLine->addWidget(VeskText::primary13(item_.title, bold), 1);
    auto *age = VeskText::secondary12(
        notificationTimeAgo(item_.timestamp, QDateTime::fromMSecsSinceEpoch(Clock::instance().nowMs())));
    VeskTextStyle ageStyle = age->textStyle();
    ageStyle.role = &VeskColor::textTertiary;
    age->setTextStyle(ageStyle);
    age->setObjectName(QStringLiteral("notificationAge"));
    age_ = age;
    titleLine->addWidget(age, 0, Qt::AlignTop);
    texts->addLayout(titleLine);
    texts->addWidget(VeskText::secondary12(item_.content));
    for (const NotificationLink &link : std::as_const(item_.links)) {
        texts->addSpacing(4);
        texts->addWidget(new NotificationLinkText(link));
    }
    row->addLayout(texts, 1);

    auto *x = new VeskSvgView(VeskSvgAsset::x, std::nullopt, true, QSizeF(14, 14));
    x->setTintRole(&VeskColor::text);
    x->setContentsMargins(4, 4, 4, 4);
    const auto history = provider_;
    const QString id = item_.id;
    auto *dismiss = new VeskTappable(
        x, [history, id] { detach(history->dismiss(id), logFailure(QStringLiteral("Dismissing a notification"))); },
        VeskRadius::regular);
    dismiss->setObjectName(QStringLiteral("notificationDismiss"));
    VeskTooltip::attach(dismiss, QStringLiteral("Dismiss"));
    // Room for the dismiss button, which lies over the row rather than inside
    // it: the row's action and the dismiss button are two controls side by
    // side, each reached and named once.
    row->addSpacing(4 + dismiss->sizeHint().width());

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (const NotificationActions::Handler h = handler()) {
        auto *tap = new VeskTappable(
            content, [this, h] { detach(runAction(h), logFailure(QStringLiteral("The notification's action"))); });
        tap->setObjectName(QStringLiteral("notificationRowAction"));
        action_ = tap;
        outer->addWidget(tap);
    } else {
        outer->addWidget(content);
    }
    dismiss->setParent(this);
    dismiss->resize(dismiss->sizeHint());
    dismiss->raise();
    dismiss_ = dismiss;
    place_ = place;
    nameControls();
}

bool NotificationRow::draws(const NotificationItem &item) const {
    NotificationItem drawn = item;
    drawn.read = item_.read;
    drawn.modalShown = item_.modalShown;
    return drawn == item_;
}

void NotificationRow::update(const NotificationItem &item, const QString &place) {
    item_ = item;
    place_ = place;
    age_->setText(notificationTimeAgo(item_.timestamp, QDateTime::fromMSecsSinceEpoch(Clock::instance().nowMs())));
    nameControls();
}

void NotificationRow::nameControls() {
    // Each row's button names its notification, and its place when the title repeats, so the buttons differ.
    dismiss_->setAccessibleName(QStringLiteral("Dismiss ") + item_.title + place_);
    if (auto *tap = qobject_cast<VeskTappable *>(action_)) {
        tap->setAccessibleName(QString());
        if (!place_.isEmpty()) tap->setAccessibleName(tap->accessibleText() + place_);
    }
}

void NotificationRow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // At the top right, within the row's margins, where the row left it room.
    dismiss_->move(width() - 8 - dismiss_->width(), 10);
}

NotificationActions::Handler NotificationRow::handler() const {
    if (item_.action.isEmpty()) return {};
    const auto actions = locator().maybeGet<NotificationActions>();
    if (!actions) return {};
    return (*actions)[item_.action];
}

QCoro::Task<void> NotificationRow::runAction(NotificationActions::Handler handler) {
    // The row goes with the menu: keep what the rest needs.
    const auto provider = provider_;
    const NotificationItem item = item_;
    QPointer<QWidget> context = window();
    VeskMenu::closeMenuOf(this);
    const bool handled = co_await handler(context.data(), item);
    if (handled) co_await provider->markRead(item.id);
}
