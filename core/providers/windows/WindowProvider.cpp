/*
 * Opens the program's further windows and keeps track of them as open, hidden or spare. open()
 * prefers to reuse a hidden window, then the spare one, and creates a new window only when there
 * is neither. The other windows report back through the WindowChannel, whose handler passes each
 * call to handleCall(), and that moves ids between windows_, hidden_ and spare_. newInstance()
 * connects the channel, so a provider made directly by its constructor receives no calls.
 */
#include "core/providers/windows/WindowProvider.h"

#include "core/classes/ProtoEnum.h"
#include "core/interfaces/WindowFacility.h"
#include "core/providers/logs/LogProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

namespace {

using Json = WindowProvider::Json;

// A map with text keys, or none: the shape of most calls.
void requireMapOrNone(const Json &arguments) {
    // Null counts as no arguments, since it is what WindowChannel::invoke() passes by default.
    if (!arguments.is_null() && !arguments.is_object()) throw TypeError("the arguments are not a map");
}

QString requiredText(const Json &arguments, const char *key) {
    if (!arguments.is_object()) throw TypeError("the arguments are not a map");
    const auto it = arguments.find(key);
    if (it == arguments.end() || !it->is_string()) throw TypeError(std::string(key) + " is missing or not a text");
    return QString::fromStdString(it->get<std::string>());
}

// An absent key, a null and arguments that are not a map all mean "not given". Only a value of
// another kind is an error.
std::optional<QString> optionalText(const Json &arguments, const char *key) {
    if (!arguments.is_object()) return std::nullopt;
    const auto it = arguments.find(key);
    if (it == arguments.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw TypeError(std::string(key) + " is not a text");
    return QString::fromStdString(it->get<std::string>());
}

std::map<int, qint64> sinceMap(const Json &arguments) {
    std::map<int, qint64> since;
    const auto it = arguments.find("since");
    if (it == arguments.end() || it->is_null()) return since;
    if (!it->is_object()) throw TypeError("since is not a map");
    for (const auto &[key, value] : it->items()) {
        bool ok = false;
        const int type = QString::fromStdString(key).toInt(&ok);
        if (!ok) throw TypeError("since has a key that is no number: " + key);
        if (!value.is_number_integer()) throw TypeError("since holds a value that is no whole number");
        // {"since": {"2": 1500}} gives {2: 1500}. Keys that read as the same number, such as "2"
        // and "02", share one entry and the later one wins.
        since[type] = value.get<qint64>();
    }
    return since;
}

std::optional<BinaryType> binaryTypeArgument(const Json &arguments) {
    const auto it = arguments.find("binary_type");
    if (it == arguments.end() || it->is_null()) return std::nullopt;
    if (!it->is_number_integer()) throw TypeError("binary_type is not a number");
    const qint64 number = it->get<qint64>();
    // The range is tested before the cast, because a number too large for int would be narrowed to
    // another one: 4294967297 could turn into 1 and pass as a valid type.
    const auto type = number >= 0 && number <= std::numeric_limits<int>::max()
                          ? ProtoEnum::valueOf<BinaryType>(int(number))
                          : std::nullopt;
    if (!type) throw TypeError("binary_type " + std::to_string(number) + " is no known binary");
    return type;
}

QDateTime clockNow() { return QDateTime::fromMSecsSinceEpoch(Clock::instance().nowMs()); }

} // namespace

WindowProvider::WindowProvider(QString logFile, QString applicationDir, QObject *parent)
    : ChangeNotifier(parent), log_(Logger::fromLocator()), logFile_(std::move(logFile)),
      applicationDir_(std::move(applicationDir)) {}

QCoro::Task<std::shared_ptr<WindowProvider>> WindowProvider::newInstance(QString logFile, QString applicationDir) {
    auto provider = std::make_shared<WindowProvider>(std::move(logFile), std::move(applicationDir));
    locator().registerSingleton<WindowChannel>(std::make_shared<WindowChannel>());
    // The handler lives in the channel, which the locator holds. A shared pointer in it would keep
    // the provider alive as long as the channel, so a weak one is captured and locked for each
    // call.
    std::weak_ptr<WindowProvider> weak = provider;
    locator().get<WindowChannel>()->setHandler([weak](const QString &method, const Json &arguments) {
        const auto self = weak.lock();
        if (!self) throw StateError("the main window is gone");
        return self->handleCall(method, arguments);
    });
    co_return provider;
}

// Both ways of opening use this text: a new window gets it at creation, a reused one with
// "open_spare".
QString WindowProvider::windowArgument(const VeskWindow &window, const QString &applicationDir, const QString &logFile,
                                       const QRectF &geometry) {
    Json argument = Json::object();
    argument["window_type"] = window.windowType.toStdString();
    argument["window_title"] = window.title.toStdString();
    argument["application_dir"] = applicationDir.toStdString();
    argument["log_file"] = logFile.toStdString();
    argument["window_x"] = double(geometry.x());
    argument["window_y"] = double(geometry.y());
    argument["window_width"] = double(geometry.width());
    argument["window_height"] = double(geometry.height());
    return QString::fromStdString(argument.dump());
}

QCoro::Task<std::optional<WindowInfo>> WindowProvider::open(VeskWindow window) {
    // Not through the locator's throwing lookup: open reports, it never throws.
    auto facility = locator().maybeGet<WindowFacility>();
    // Copied because the provider may be gone by the time a failure is logged below.
    const auto log = log_;
    try {
        if (!facility) throw StateError("no multi-window facility");
        auto info = co_await openWith(std::move(facility), std::move(window));
        co_return info;
    } catch (...) {
        log->e(QStringLiteral("could not create window: ") + LogError(std::current_exception()).text,
               LogError(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<WindowInfo>> WindowProvider::openWith(std::shared_ptr<WindowFacility> facility,
                                                                VeskWindow window) {
    const auto display = facility->firstDisplay();
    if (!display) throw StateError("the platform reports no display");
    // Turns physical pixels into logical ones: 3840 pixels at a ratio of 2 are 1920 wide. A ratio
    // of zero or less counts as 1, which also avoids dividing by zero.
    const double ratio = display->devicePixelRatio > 0 ? display->devicePixelRatio : 1.0;
    const double displayWidth = display->physicalWidth / ratio;
    const double displayHeight = display->physicalHeight / ratio;

    // On a display 1920 wide, a request for 800 stays 800, while 2500 and kFullExtent both become
    // 1920.
    const auto limited = [](double requested, double extent) {
        return requested == VeskWindow::kFullExtent || requested > extent ? extent : requested;
    };
    const QRectF geometry(window.offset.x() > displayWidth ? displayWidth : window.offset.x(),
                          window.offset.y() > displayHeight ? displayHeight : window.offset.y(),
                          limited(window.size.width(), displayWidth), limited(window.size.height(), displayHeight));
    const QString argument = windowArgument(window, applicationDir_, logFile_, geometry);
    log_->i(QStringLiteral("Creating window: ") + window.title + QStringLiteral(" with type: ") + window.windowType);

    // The window to reuse leaves hidden_ or spare_ before the first wait, so a second open() that
    // starts meanwhile can't pick the same one.
    std::optional<QString> reuse = takeHidden(window.windowType);
    if (!reuse && spare_) reuse = std::exchange(spare_, std::nullopt);

    QPointer<WindowProvider> self(this);
    QString id;
    if (reuse) {
        id = *reuse;
        co_await facility->invokeOnWindow(id, QStringLiteral("open_spare"), argument);
    } else {
        id = co_await facility->createWindow(argument, geometry);
    }
    // The lines below change members, so they must not run once the provider is destroyed. open()
    // catches this and returns nothing.
    if (!self) throw StateError("the window provider went away");

    // Recorded only after the facility has answered, so a window that failed to open does not
    // appear in the list.
    WindowInfo info{id, window, clockNow()};
    windows_.append(info);
    notifyListeners();
    co_return info;
}

QCoro::Task<void> WindowProvider::startSpare() { co_return; }

std::optional<QString> WindowProvider::takeHidden(const QString &windowType) {
    if (hidden_.isEmpty()) return std::nullopt;
    // Index 0, the window hidden longest, is the fallback when no type matches. With types [x, y,
    // x], asking for x takes the last entry and asking for z takes the first.
    qsizetype pick = 0;
    // Runs from the newest entry to the oldest: with three entries i is 2, 1, 0.
    for (qsizetype i = hidden_.size(); i-- > 0;) {
        if (hidden_[i].windowType == windowType) {
            pick = i;
            break;
        }
    }
    return hidden_.takeAt(pick).windowId;
}

void WindowProvider::removeWindow(const QString &id) {
    // An unknown id changes nothing. Notifying is left to the callers, so that window_hidden can
    // finish moving the id first.
    windows_.removeIf([&id](const WindowInfo &info) { return info.id == id; });
}

std::optional<WindowProvider::Json> WindowProvider::handleCall(const QString &method, const Json &arguments) {
    if (method == QLatin1String("process_logs")) {
        if (!arguments.is_object()) throw TypeError("the arguments are not a map");
        // Arguments are read before the log provider is looked up, so a malformed request is
        // refused for its own fault even when no logs are kept.
        const auto since = sinceMap(arguments);
        const auto type = binaryTypeArgument(arguments);
        const auto logs = locator().maybeGet<LogProvider>();
        if (!logs) throw StateError("no process logs are kept");
        return logs->entriesSince(since, type);
    }
    if (method == QLatin1String("spare_ready")) {
        // The argument is the bare id and not a map, so this method has to be handled before
        // requireMapOrNone() below.
        if (!arguments.is_string()) throw TypeError("the window id is not a text");
        spare_ = QString::fromStdString(arguments.get<std::string>());
        return std::nullopt;
    }
    if (method == QLatin1String("window_shown")) {
        detach(startSpare(), QStringLiteral("WindowProvider.startSpare"));
        return std::nullopt;
    }
    if (method == QLatin1String("window_hidden")) {
        // Both texts are read before anything is changed, so a call that lacks one of them leaves
        // the lists as they were.
        const QString id = requiredText(arguments, "id");
        const QString type = requiredText(arguments, "type");
        removeWindow(id);
        // From here takeHidden() can hand the window out again for a later open().
        hidden_.append({id, type});
        notifyListeners();
        return std::nullopt;
    }
    // Applies to every method below, unknown ones included: a text or a list as arguments is
    // refused before the name is looked at.
    requireMapOrNone(arguments);
    if (method == QLatin1String("window_closed")) {
        // Without an id the call is still acknowledged, but no window is removed and no listener
        // is told.
        if (const auto id = optionalText(arguments, "fromWindowId")) {
            removeWindow(*id);
            notifyListeners();
        }
        return Json("Window close notification received");
    }
    if (method == QLatin1String("window_focused")) return Json("Window focus notification received");
    if (method == QLatin1String("data_request")) {
        Json reply = Json::object();
        reply["status"] = "data_available";
        reply["timestamp"] = clockNow().toString(Qt::ISODateWithMs).toStdString();
        return reply;
    }
    if (method == QLatin1String("status_update")) return Json("Status update received");
    // An unknown method is logged and answered with nothing, so the calling window does not get an
    // error.
    log_->w(QStringLiteral("Unknown method call: ") + method);
    return std::nullopt;
}
