/*
 * Checks how the window provider opens, reuses and tracks windows, and how it answers calls from
 * them. A fake facility stands in for the platform and records created windows and methods invoked
 * on them. Opening goes from provider to facility, while messages from windows come in through the
 * channel that the provider leaves in the service locator. Both paths change the same lists of
 * open and hidden windows and the single spare, so tests mix them and then look at the lists, the
 * log and the notifications.
 */
#include "core/interfaces/WindowFacility.h"
#include "core/providers/logs/LogProvider.h"
#include "core/providers/windows/WindowProvider.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

namespace {

using Json = WindowProvider::Json;
using orchestrator::v1::BINARY_TYPE_BITCOIND;
using orchestrator::v1::BINARY_TYPE_ENFORCER;

class FakeFacility : public WindowFacility {
public:
    std::optional<Display> firstDisplay() const override { return display; }
    QCoro::Task<QString> createWindow(QString argument, QRectF geometry) override {
        // Thrown before anything is recorded, so a refused window uses up no id and does not
        // appear in `created`.
        if (failWith) throw std::runtime_error(failWith->toStdString());
        created.append({argument, geometry});
        co_return QString::number(nextId++);
    }
    QCoro::Task<void> invokeOnWindow(QString windowId, QString method, QString argument) override {
        invoked.append({windowId, method, argument});
        co_return;
    }

    struct Created {
        QString argument;
        QRectF geometry;
    };
    // Larger than both sample windows, so nothing is cut down unless a test sets a smaller
    // display.
    std::optional<Display> display = Display{2560, 1440, 1};
    std::optional<QString> failWith;
    QList<Created> created;
    QList<QStringList> invoked;
    int nextId = 1;
};

const VeskWindow kLogs{"Logs", {800, 600}, {100, 100}, "logs"};
const VeskWindow kDebug{"Debug Window", {900, 700}, {100, 100}, "debug"};

class WindowProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
        locator().registerSingleton<WindowFacility>(facility);
        // Comes last, after the logger and the facility it works with are registered. call() needs
        // it too, as the channel is found in the locator afterwards.
        provider = awaitTask(WindowProvider::newInstance("/data/debug.log", "/data"));
    }
    void TearDown() override { locator().reset(); }

    // The default argument is JSON null, which stands for a call made without arguments.
    std::optional<Json> call(const QString &method, const Json &arguments = nullptr) {
        return locator().get<WindowChannel>()->invoke(method, arguments);
    }

    CapturedLog log;
    std::shared_ptr<FakeFacility> facility = std::make_shared<FakeFacility>();
    std::shared_ptr<WindowProvider> provider;
};

TEST_F(WindowProviderTest, OpensANewWindowWithTheArgumentAndLimitsItToTheFirstDisplay) {
    const auto info = awaitTask(provider->open(kLogs));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->id, "1");
    EXPECT_EQ(info->toString(), "WindowInfo(id: 1, title: Logs, windowType: logs)");
    ASSERT_EQ(facility->created.size(), 1);
    // Compared as text, so the order of the keys and the decimals such as 100.0 are part of what
    // is checked.
    EXPECT_EQ(facility->created[0].argument,
              R"({"window_type":"logs","window_title":"Logs","application_dir":"/data","log_file":"/data/debug.log",)"
              R"("window_x":100.0,"window_y":100.0,"window_width":800.0,"window_height":600.0})");
    EXPECT_EQ(provider->windows().size(), 1);
    EXPECT_TRUE(log.has(Logger::Level::Info, "Creating window: Logs with type: logs"));

    struct Case {
        WindowFacility::Display display;
        VeskWindow window;
        QRectF expected;
    };
    // The size is cut to the display: 800 wide becomes 768, while 600 high fits and stays. With a
    // pixel ratio of 2, 1536 by 1200 counts as 768 by 600. In the last case the full extent
    // becomes the display's 1920 and x goes from 5000 to 1920. Position and size are limited
    // separately, so that window starts at the right edge.
    const Case cases[] = {
        {{768, 1024, 1}, kLogs, QRectF(100, 100, 768, 600)},
        {{1536, 1200, 2}, kLogs, QRectF(100, 100, 768, 600)}, // physical size over the pixel ratio
        {{1920, 1080, 1}, kDebug, QRectF(100, 100, 900, 700)},
        {{1920, 1080, 1}, {"Wide", {VeskWindow::kFullExtent, 300}, {5000, 50}, "logs"}, QRectF(1920, 50, 1920, 300)},
    };
    for (const Case &c : cases) {
        facility->display = c.display;
        ASSERT_TRUE(awaitTask(provider->open(c.window)));
        EXPECT_EQ(facility->created.back().geometry, c.expected);
    }
}

TEST_F(WindowProviderTest, AFailureIsLoggedAndLeavesTheListAlone) {
    facility->failWith = QString("the platform refused");
    EXPECT_FALSE(awaitTask(provider->open(kLogs)));
    facility->failWith.reset();
    // Without a display there is nothing to limit the window to, and open() fails in the same way
    // as when the platform refuses.
    facility->display.reset();
    EXPECT_FALSE(awaitTask(provider->open(kLogs)));
    EXPECT_TRUE(provider->windows().isEmpty());
    EXPECT_EQ(log.count(Logger::Level::Error, "could not create window: "), 2);
    EXPECT_TRUE(log.has(Logger::Level::Error, "could not create window: the platform refused"));

    // A facility missing from the locator also ends in an empty result instead of an exception.
    locator().unregister<WindowFacility>();
    EXPECT_FALSE(awaitTask(provider->open(kLogs)));
}

TEST_F(WindowProviderTest, HiddenWindowsOfTheSameTypeAreReusedFirstThenTheOldestThenTheSpare) {
    // 7 is hidden before 8, so age and type point to different windows. The debug window takes 8
    // by its type although 7 is older. The type other matches nothing and takes 7, the oldest
    // left. The next one gets the spare 9, and the last has to be created and gets the facility's
    // first id.
    call("window_hidden", Json{{"id", "7"}, {"type", "logs"}});
    call("window_hidden", Json{{"id", "8"}, {"type", "debug"}});
    call("spare_ready", "9");

    auto info = awaitTask(provider->open(kDebug));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->id, "8");
    info = awaitTask(provider->open({"Other", {400, 400}, {0, 0}, "other"}));
    EXPECT_EQ(info->id, "7");
    info = awaitTask(provider->open(kLogs));
    EXPECT_EQ(info->id, "9");
    info = awaitTask(provider->open(kLogs));
    EXPECT_EQ(info->id, "1") << "the spare is used once";
    ASSERT_EQ(facility->invoked.size(), 3);
    EXPECT_EQ(facility->invoked[0].mid(0, 2), QStringList({"8", "open_spare"}));
    // A reused window is sent a description in the form a new one gets, so it can take on another
    // type.
    EXPECT_TRUE(facility->invoked[0][2].startsWith(R"({"window_type":"debug")"));
    EXPECT_TRUE(provider->hidden().isEmpty());
}

TEST_F(WindowProviderTest, TheChannelAnswersTheMethodTable) {
    awaitTask(provider->open(kLogs));
    int notified = 0;
    QObject::connect(provider.get(), &ChangeNotifier::changed, [&] { ++notified; });

    EXPECT_EQ(call("window_closed"), Json("Window close notification received"));
    // A close without fromWindowId is acknowledged like any other but removes nothing and notifies
    // nobody.
    EXPECT_EQ(call("window_closed", Json{{"other", "x"}}), Json("Window close notification received"));
    EXPECT_EQ(provider->windows().size(), 1);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(call("window_closed", Json{{"fromWindowId", "1"}}), Json("Window close notification received"));
    EXPECT_TRUE(provider->windows().isEmpty());
    EXPECT_EQ(notified, 1);

    call("window_hidden", Json{{"id", "42"}, {"type", "logs"}});
    ASSERT_EQ(provider->hidden().size(), 1) << "recorded although 42 was never opened";
    EXPECT_EQ(notified, 2);

    EXPECT_EQ(call("window_focused", Json::object()), Json("Window focus notification received"));
    EXPECT_EQ(call("status_update"), Json("Status update received"));
    const auto data = call("data_request");
    ASSERT_TRUE(data);
    EXPECT_EQ((*data)["status"], "data_available");
    // A null date would mean the timestamp is not ISO text that Qt can read.
    EXPECT_FALSE(
        QDateTime::fromString(QString::fromStdString((*data)["timestamp"].get<std::string>()), Qt::ISODateWithMs)
            .isNull());
    EXPECT_FALSE(call("window_shown"));

    // A method outside the table gives no answer and a warning in the log, but no exception.
    EXPECT_FALSE(call("resize_everything", Json::object()));
    EXPECT_TRUE(log.has(Logger::Level::Warning, "Unknown method call: resize_everything"));
}

TEST_F(WindowProviderTest, CallsOfAnotherShapeFailAloneAndChangeNothing) {
    awaitTask(provider->open(kLogs));
    // Each entry breaks one expectation: a key that is not a number, a count given as text, a
    // binary type that is unknown or of the wrong kind, a missing field, a numeric id, or a value
    // where an object belongs.
    const std::pair<const char *, Json> bad[] = {
        {"process_logs", Json{{"since", {{"bitcoind", 3}}}}},
        {"process_logs", Json{{"since", {{"1", "three"}}}}},
        {"process_logs", Json{{"binary_type", 9999}}},
        {"process_logs", Json{{"binary_type", -1}}},
        {"process_logs", Json{{"binary_type", "1"}}},
        {"process_logs", Json::array()},
        {"spare_ready", Json(7)},
        {"window_hidden", Json{{"id", "7"}}},
        {"window_hidden", Json{{"id", 7}, {"type", "logs"}}},
        {"window_closed", Json("1")},
        {"window_closed", Json{{"fromWindowId", 1}}},
        {"status_update", Json(3)},
    };
    for (const auto &[method, arguments] : bad) {
        SCOPED_TRACE(std::string(method) + " " + arguments.dump());
        // The error belongs to the single call; the channel goes on answering the next entry.
        EXPECT_THROW(call(method, arguments), WindowChannel::ChannelCallError);
    }
    // The one window is the one opened at the start, so no bad call removed it or left half a
    // record behind.
    EXPECT_EQ(provider->windows().size(), 1);
    EXPECT_FALSE(provider->spare());
    EXPECT_TRUE(provider->hidden().isEmpty());
}

TEST_F(WindowProviderTest, ProcessLogsAnswersWhatTheCallerHasNotSeen) {
    auto logs = std::make_shared<LogProvider>();
    locator().registerSingleton<LogProvider>(logs);
    // Three lines for one binary and one for another. The answer groups them by the number of the
    // binary type, "1" and "2".
    for (const char *line : {"one", "two", "three"}) logs->addLog({1000, line, false, BINARY_TYPE_BITCOIND, false});
    logs->addLog({2000, "enforcer up", true, BINARY_TYPE_ENFORCER, false});

    const auto all = call("process_logs", Json{{"since", Json::object()}});
    ASSERT_TRUE(all);
    // The position to send as `since` next time: three lines were handed over, so the following
    // call starts after them.
    EXPECT_EQ((*all)["1"]["next"], 3);
    EXPECT_EQ((*all)["1"]["entries"].size(), 3u);
    EXPECT_EQ((*all)["2"]["entries"][0], Json::array({2000, "enforcer up", true, false}));

    // Two of the three lines count as seen, which leaves "three". The binary type limits the
    // answer to its own group, so "2" is absent.
    const auto newer = call("process_logs", Json{{"since", {{"1", 2}}}, {"binary_type", 1}});
    ASSERT_TRUE(newer);
    EXPECT_FALSE(newer->contains("2"));
    ASSERT_EQ((*newer)["1"]["entries"].size(), 1u);
    EXPECT_EQ((*newer)["1"]["entries"][0][1], "three");

    // A caller that is up to date still gets its group, with an empty list of entries.
    const auto none = call("process_logs", Json{{"since", {{"1", 3}}}, {"binary_type", 1}});
    EXPECT_TRUE((*none)["1"]["entries"].empty());
}

} // namespace
