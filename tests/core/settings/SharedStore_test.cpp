// The store shared with another process: exclusive writers, the sibling's
// lock, and writers killed at any moment.
#include "core/settings/FileStorage.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/HelperProgram.h"
#include "tests/support/MemoryTempDir.h"
#include "tests/support/Polling.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <signal.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

class SharedStore : public ::testing::Test {
protected:
    MemoryTempDir dir;
    QString folder = dir.path();
    QString settings = QDir(folder).filePath(QStringLiteral("settings.json"));

    ordered_json parsed() const { return parse(settings); }

    // The store as the file holds it; fails the test unless it is an object of strings.
    static ordered_json parse(const QString &settings) {
        QFile f(settings);
        if (!f.open(QIODevice::ReadOnly)) return ordered_json::object();
        const QByteArray bytes = f.readAll();
        ordered_json j = ordered_json::parse(bytes.toStdString(), nullptr, false);
        EXPECT_TRUE(j.is_object()) << "settings.json does not parse: " << bytes.left(200).toStdString();
        if (!j.is_object()) return ordered_json::object();
        for (const auto &v : j) EXPECT_TRUE(v.is_string());
        return j;
    }

    static void startWriter(QProcess &p, const QString &folder, const QString &prefix, int count, int valueBytes) {
        QStringList args;
        args << folder << prefix << QString::number(count) << QString::number(valueBytes);
        p.start(helperProgram("settings_writer"), args);
        ASSERT_TRUE(p.waitForStarted(10'000)) << p.errorString().toStdString();
    }
};

TEST_F(SharedStore, TwoProcessesWritingTwoHundredKeysEachLoseNone) {
    constexpr int kKeys = 200;
    QProcess a, b;
    startWriter(a, folder, QStringLiteral("a-"), kKeys, 20);
    startWriter(b, folder, QStringLiteral("b-"), kKeys, 20);
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(120'000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    const ordered_json store = parsed();
    EXPECT_EQ(store.size(), size_t(2 * kKeys));
    // Each writer's keys are there, in the order it wrote them.
    for (const char *prefix : {"a-", "b-"}) {
        int next = 0;
        for (const auto &[key, value] : store.items()) {
            if (key.rfind(prefix, 0) != 0) continue;
            EXPECT_EQ(key, prefix + std::to_string(next));
            EXPECT_EQ(value.get<std::string>().substr(0, std::to_string(next).size()), std::to_string(next));
            ++next;
        }
        EXPECT_EQ(next, kKeys) << prefix;
    }
}

// The sibling wallet takes a classic fcntl lock and may hold it for a while.
TEST_F(SharedStore, WaitingForTheSiblingsLockKeepsTheEventLoopRunning) {
    QProcess holder;
    QStringList args;
    args << settings + ".lock";
    holder.start(helperProgram("lock_holder"), args);
    ASSERT_TRUE(holder.waitForReadyRead(10'000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("locked"));

    auto store = KeyValueStore::create(folder);
    bool written = false;
    detach([](std::shared_ptr<KeyValueStore> s, bool &done) -> QCoro::Task<void> {
        co_await s->setString(QStringLiteral("theme"), QStringLiteral("dark"));
        done = true;
    }(store, written));

    // The loop turns (a timer fires again and again) while the write waits;
    // the write itself waits for the lock however long that takes.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    EXPECT_TRUE(pollUntil([&] { return ticks >= 5; })) << "the event loop stalled while the lock was busy";
    EXPECT_FALSE(written);
    EXPECT_FALSE(QFileInfo::exists(settings));

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10'000));
    EXPECT_TRUE(pollUntil([&] { return written; }, 5'000));
    EXPECT_EQ(awaitTask(store->getString(QStringLiteral("theme"))), QStringLiteral("dark"));
}

// Killing a writer at each step of replacing the store leaves the old or the
// new store, never a mix, and the next write goes through (the kernel drops
// a dead process's lock). The writer stops at the step and is killed there.
TEST_F(SharedStore, AWriterKilledAtEachStepLeavesAWholeStoreAndTheNextWriteSucceeds) {
    auto store = KeyValueStore::create(folder);
    awaitTask(store->setString(QStringLiteral("before"), QStringLiteral("kept")));
    const struct {
        const char *step;
        bool replaced; // the killed write reached the store
    } steps[] = {{"written", false}, {"flushed", false}, {"renamed", true}};
    int run = 0;
    for (const auto &s : steps) {
        for (const int stopWrite : {0, 3}) {
            SCOPED_TRACE(std::string(s.step) + " of write " + std::to_string(stopWrite));
            const std::string prefix = "r" + std::to_string(run++) + "-";
            QProcess writer;
            QStringList args;
            args << folder << QString::fromStdString(prefix) << QStringLiteral("10") << QStringLiteral("300")
                 << QLatin1String(s.step) << QString::number(stopWrite);
            writer.start(helperProgram("settings_writer"), args);
            ASSERT_TRUE(writer.waitForStarted(10'000));
            QByteArray said;
            ASSERT_TRUE(pollUntil(
                [&] {
                    said += writer.readAllStandardOutput();
                    return said.contains("stopped");
                },
                10'000))
                << said.toStdString() << writer.readAllStandardError().toStdString();
            const qint64 pid = writer.processId();
            ::kill(pid_t(pid), SIGKILL);
            ASSERT_TRUE(writer.waitForFinished(10'000));

            const ordered_json content = parsed();
            EXPECT_EQ(content.value("before", ""), "kept");
            const int whole = stopWrite + (s.replaced ? 1 : 0);
            int n = 0;
            while (content.contains(prefix + std::to_string(n))) ++n;
            EXPECT_EQ(n, whole) << "the writes before the kill, and the killed one once renamed";
            const QString leftover = settings + "." + QString::number(pid) + ".tmp";
            EXPECT_EQ(QFileInfo::exists(leftover), !s.replaced) << "a temporary file until the rename";

            const QString after = QStringLiteral("after-%1").arg(run);
            awaitTask(store->setString(after, QStringLiteral("ok")), 10'000);
            EXPECT_EQ(awaitTask(store->getString(after)), QStringLiteral("ok"));
            EXPECT_FALSE(QFileInfo::exists(leftover)) << "the next write removes the dead writer's file";
        }
    }
}

} // namespace
