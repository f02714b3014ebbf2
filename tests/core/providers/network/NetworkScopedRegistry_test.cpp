/*
 * Checks in which order a network reset reaches its members and that one failure does not stop the
 * rest. Members come in two kinds: objects handed over directly, and types that are looked up in
 * the service locator when the reset runs. The fakes append their name to a list owned by the
 * fixture, which shows who was reached and when, while a captured log shows what was reported. The
 * locator is shared between tests, so the fixture empties it before and after each one.
 */
#include "core/providers/network/NetworkScopedRegistry.h"

#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct Recording : NetworkScoped {
    Recording(QStringList *order, QString name, bool fails = false)
        : order(order), name(std::move(name)), fails(fails) {}
    QCoro::Task<void> onNetworkChanged() override {
        // The name goes in before the throw, so a failing member still counts as reached.
        order->append(name);
        if (fails) throw std::runtime_error("node gone");
        co_return;
    }
    QStringList *order;
    QString name;
    bool fails;
};
// The locator finds members by type, so each lazy member needs a type of its own.
struct LazyFirst : Recording {
    explicit LazyFirst(QStringList *order) : Recording(order, QStringLiteral("lazy first")) {}
};
struct LazyFailing : Recording {
    explicit LazyFailing(QStringList *order) : Recording(order, QStringLiteral("lazy failing"), true) {}
};
struct NeverRegistered : Recording {
    using Recording::Recording;
};

class NetworkScopedRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
    }
    void TearDown() override { locator().reset(); }
    CapturedLog log;
    QStringList order;
};

TEST_F(NetworkScopedRegistryTest, ResetsEnrolledThenLazyMembersInOrderAndFailuresStopNobody) {
    auto registry = NetworkScopedRegistry::shared();
    EXPECT_EQ(registry, NetworkScopedRegistry::shared()) << "one per process";
    int built = 0;
    locator().registerLazySingleton<LazyFirst>([&] {
        ++built;
        return std::make_shared<LazyFirst>(&order);
    });
    locator().registerLazySingleton<LazyFailing>([&] { return std::make_shared<LazyFailing>(&order); });
    registry->enrolLazy<LazyFirst>();
    registry->enrolLazy<NeverRegistered>();
    registry->enrolLazy<LazyFailing>();
    // Enrolled after the lazy members yet expected before them: the kind of member decides the
    // order, not the order of the calls. The test keeps no reference to these two, so they are
    // reached only because the registry holds them.
    registry->enrol(std::make_shared<Recording>(&order, QStringLiteral("enrolled failing"), true));
    registry->enrol(std::make_shared<Recording>(&order, QStringLiteral("enrolled")));
    EXPECT_EQ(built, 0) << "enrolling builds nothing";

    awaitTask(registry->clearAll());
    EXPECT_EQ(order, (QStringList{"enrolled failing", "enrolled", "lazy first", "lazy failing"}));
    EXPECT_EQ(log.count(Logger::Level::Error, "could not resolve a network-scoped provider: "), 1);
    EXPECT_TRUE(log.has(Logger::Level::Error,
                        "could not resolve a network-scoped provider: not registered in the service locator"));
    EXPECT_TRUE(log.has(Logger::Level::Error, "network reset failed for (anonymous namespace)::Recording: node gone"));
    EXPECT_TRUE(
        log.has(Logger::Level::Error, "network reset failed for (anonymous namespace)::LazyFailing: node gone"));

    order.clear();
    awaitTask(registry->clearAll());
    // Two enrolled and two lazy members make four; the unregistered type adds no name.
    EXPECT_EQ(order.size(), 4) << "every reset reaches every member again";
    EXPECT_EQ(built, 1) << "a lazy member is the registered singleton";
}

TEST_F(NetworkScopedRegistryTest, WithoutALoggerFailuresAreSkippedSilently) {
    // SetUp registered the logger, so it has to go before the reset reports the missing type and
    // the failing member.
    locator().unregister<Logger>();
    auto registry = NetworkScopedRegistry::shared();
    registry->enrolLazy<NeverRegistered>();
    registry->enrol(std::make_shared<Recording>(&order, QStringLiteral("a"), true));
    registry->enrol(std::make_shared<Recording>(&order, QStringLiteral("b")));
    awaitTask(registry->clearAll());
    EXPECT_EQ(order, (QStringList{"a", "b"}));
    EXPECT_TRUE(log.lines().isEmpty());
}

} // namespace
