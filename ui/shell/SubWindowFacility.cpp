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

QCoro::Task<void> fill(QPointer<QWidget> window, SubWindowFacility::Start start, QString argument) {
    QWidget *root = co_await start(std::move(argument));
    if (!window) {
        delete root;
        co_return;
    }
    window->layout()->addWidget(root);
    if (!root->windowTitle().isEmpty()) window->setWindowTitle(root->windowTitle());
    window->show();
}

} // namespace

SubWindowFacility::SubWindowFacility(QWidget *mainWindow, Start start)
    : mainWindow_(mainWindow), start_(std::move(start)) {}

std::optional<WindowFacility::Display> SubWindowFacility::firstDisplay() const {
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return std::nullopt;
    const QScreen *screen = screens.first();
    const double ratio = screen->devicePixelRatio();
    return Display{screen->size().width() * ratio, screen->size().height() * ratio, ratio};
}

QCoro::Task<QString> SubWindowFacility::createWindow(QString argument, QRectF geometry) {
    if (!start_) throw StateError("sub-windows cannot be started here");
    std::erase_if(windows_, [](const auto &entry) { return entry.second.isNull(); });
    const QString id = QString::number(nextId_++);
    auto *window = new QWidget(mainWindow_, Qt::Window);
    window->setObjectName(QStringLiteral("subWindow") + id);
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    window->setGeometry(geometry.toRect());
    QObject::connect(window, &QObject::destroyed, [id] { reportClosed(id); });
    windows_[id] = window;
    detach(fill(window, start_, std::move(argument)), QStringLiteral("SubWindowFacility.start"));
    co_return id;
}

QCoro::Task<void> SubWindowFacility::invokeOnWindow(QString windowId, QString method, QString) {
    throw StateError("window " + windowId.toStdString() + " has no channel for " + method.toStdString());
    co_return;
}

QWidget *SubWindowFacility::window(const QString &id) const {
    const auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.data();
}
