/*
 * Opens sub-windows as hidden top-level widgets, fills them asynchronously and keeps them inside
 * the screen's available area. createWindow registers the empty window and answers its id without
 * waiting for the content; fill then awaits the view, adds it, shows the window and corrects its
 * place once the real frame is known. The map holds guarded pointers, which turn null when a
 * window is destroyed, so an entry may outlive its window until the next createWindow drops it.
 */
#include "ui/shell/SubWindowFacility.h"

#include "core/providers/windows/WindowChannel.h"
#include "core/utils/Async.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A side where inner reaches past outer counts as 0, so margins are never negative.
QMargins marginsBetween(const QRect &outer, const QRect &inner) {
    return QMargins(qMax(0, inner.left() - outer.left()), qMax(0, inner.top() - outer.top()),
                    qMax(0, outer.right() - inner.right()), qMax(0, outer.bottom() - inner.bottom()));
}

// Runs while the window is being destroyed. An exception leaving a destructor would end the
// program, so a failed report is only logged.
void reportClosed(const QString &id) {
    const auto channel = locator().maybeGet<WindowChannel>();
    if (!channel || !channel->hasHandler()) return;
    try {
        channel->invoke(QStringLiteral("window_closed"), WindowChannel::Json{{"fromWindowId", id.toStdString()}});
    } catch (...) {
        Logger::fromLocator()->w(QStringLiteral("SubWindowFacility: could not report the closed window ") + id,
                                 LogError(std::current_exception()));
    }
}

// The parameters live in the coroutine's frame, so start and the guarded window pointer stay
// usable across the wait.
QCoro::Task<void> fill(QPointer<QWidget> window, SubWindowFacility::Start start, QString argument) {
    QWidget *root = co_await start(std::move(argument));
    // The window can be destroyed while its view is being built. The view has no parent then, so
    // it is deleted here.
    if (!window) {
        delete root;
        co_return;
    }
    window->layout()->addWidget(root);
    if (!root->windowTitle().isEmpty()) window->setWindowTitle(root->windowTitle());
    window->show();
    // Its own frame is known now: placed again where that reaches past the area.
    const QScreen *screen = window->screen();
    if (!screen) co_return;
    const QRect inner = window->geometry();
    const QRect placed = SubWindowFacility::placeWithin(inner, marginsBetween(window->frameGeometry(), inner),
                                                        screen->availableGeometry());
    if (placed != inner) window->setGeometry(placed);
}

// The frame a sub-window will get: the window manager gives it as it gave the
// main window's, which is known once that is shown.
QMargins frameOf(const QWidget *mainWindow) {
    if (!mainWindow || !mainWindow->isVisible()) return {};
    return marginsBetween(mainWindow->frameGeometry(), mainWindow->geometry());
}

// Where start + length lies within [low, high): as much of length as fits,
// moved no further than it must.
std::pair<int, int> placeAlong(int start, int length, int low, int high) {
    // Examples within [0, 1920): start 1500 with length 800 moves to 1120, as 1120 + 800 = 1920;
    // length 2500 is cut to 1920 and starts at 0.
    const int room = qMax(1, high - low);
    const int kept = qBound(1, length, room);
    return {qBound(low, start, high - kept), kept};
}

} // namespace

// Works on the rectangle including the frame and takes the frame off again. With a 30 high title
// bar and an area of 1280 × 600 at 0,0, a wanted 800 × 600 at 100,100 has an outer top of 70 and
// height of 630. That becomes 0 and 600, so the answer is 800 × 570 at 100,30.
QRect SubWindowFacility::placeWithin(const QRect &wanted, const QMargins &frame, const QRect &available) {
    if (!available.isValid()) return wanted;
    const QRect outer = wanted.marginsAdded(frame);
    // The upper bound is left + width because QRect::right() is one less than that.
    const auto [x, w] = placeAlong(outer.x(), outer.width(), available.left(), available.left() + available.width());
    const auto [y, h] = placeAlong(outer.y(), outer.height(), available.top(), available.top() + available.height());
    return QRect(x, y, w, h).marginsRemoved(frame);
}

SubWindowFacility::SubWindowFacility(QWidget *mainWindow, Start start)
    : mainWindow_(mainWindow), start_(std::move(start)) {}

std::optional<WindowFacility::Display> SubWindowFacility::firstDisplay() const {
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return std::nullopt;
    const QScreen *screen = screens.first();
    const double ratio = screen->devicePixelRatio();
    // Qt reports the size in device-independent pixels; times the ratio it is in physical ones:
    // 1280 × 720 at 1.5 gives 1920 × 1080.
    return Display{screen->size().width() * ratio, screen->size().height() * ratio, ratio};
}

QCoro::Task<QString> SubWindowFacility::createWindow(QString argument, QRectF geometry) {
    if (!start_) throw StateError("sub-windows cannot be started here");
    std::erase_if(windows_, [](const auto &entry) { return entry.second.isNull(); });
    // The counter only grows, so the id of a closed window is not given out again.
    const QString id = QString::number(nextId_++);
    auto *window = new QWidget(mainWindow_, Qt::Window);
    window->setObjectName(QStringLiteral("subWindow") + id);
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    const QScreen *screen = mainWindow_ ? mainWindow_->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    window->setGeometry(placeWithin(geometry.toRect(), frameOf(mainWindow_), available));
    QObject::connect(window, &QObject::destroyed, [id] { reportClosed(id); });
    // Entered before fill starts, so window() finds the sub-window while its view is still being
    // built.
    windows_[id] = window;
    detach(fill(window, start_, std::move(argument)), QStringLiteral("SubWindowFacility.start"));
    co_return id;
}

QCoro::Task<void> SubWindowFacility::invokeOnWindow(QString windowId, QString method, QString) {
    throw StateError("window " + windowId.toStdString() + " has no channel for " + method.toStdString());
    // Never reached, but it makes this a coroutine: the error then arrives where the task is
    // awaited, not at the call.
    co_return;
}

QWidget *SubWindowFacility::window(const QString &id) const {
    // Null covers both an unknown id and a closed window whose entry is still in the map.
    const auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.data();
}
