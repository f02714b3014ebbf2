#include "core/settings/FileStorage.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeClock.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/MemoryTempDir.h"
#include "tests/support/Polling.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string_view>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

class StoreFolder : public ::testing::Test {
protected:
    MemoryTempDir dir;
    QString folder = dir.path();
    QString settings = QDir(folder).filePath(QStringLiteral("settings.json"));
    std::shared_ptr<KeyValueStore> store = KeyValueStore::create(folder);

    QByteArray content() const {
        QFile f(settings);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    void setContent(const QByteArray &bytes) {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    std::optional<QString> get(const char *key) { return awaitTask(store->getString(QString::fromUtf8(key))); }
    void set(const char *key, const QString &value) { awaitTask(store->setString(QString::fromUtf8(key), value)); }
    QStringList entries() const { return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
};

TEST_F(StoreFolder, WithoutAFileNothingIsStoredAndTheFirstWriteCreatesOneCompactMember) {
    EXPECT_EQ(get("theme"), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(settings));
    set("theme", QStringLiteral("dark"));
    EXPECT_EQ(content(), QByteArray(R"({"theme":"dark"})"));
    EXPECT_EQ(get("theme"), QStringLiteral("dark"));
    // Only the store and its (empty) lock file remain.
    EXPECT_EQ(entries(), (QStringList{"settings.json", "settings.json.lock"}));
    EXPECT_EQ(QFileInfo(settings + ".lock").size(), 0);
}

// Counts the openings of the files of a folder, by name, as inotify reports them.
class FolderOpens {
public:
    explicit FolderOpens(const QString &folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_GE(inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN), 0);
    }
    ~FolderOpens() { ::close(fd_); }
    // The openings of name since the last call.
    int of(const QString &name) {
        int count = 0;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->len && QString::fromUtf8(event->name) == name) ++count;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    int fd_;
};

// A store read whole is kept while the file stays as it was: reading it again
// opens nothing. A change, by this store, another writer or in place, is read.
TEST_F(StoreFolder, AnUnchangedStoreIsReadOnceAndEveryChangeIsReadAgain) {
    FolderOpens opens(folder);
    // File times tick coarsely: a store changed just before it is read is read again next time.
    const auto settle = [] { QThread::msleep(60); };
    const auto keptUnopened = [&](const char *key, const QString &value) {
        settle();
        EXPECT_EQ(get(key), value);
        opens.of(QStringLiteral("settings.json"));
        EXPECT_EQ(get(key), value);
        EXPECT_EQ(get("other"), std::nullopt);
        EXPECT_EQ(opens.of(QStringLiteral("settings.json")), 0);
    };
    setContent(R"({"theme":"dark","font":"inter"})");
    keptUnopened("theme", QStringLiteral("dark"));

    struct Change {
        const char *name;
        std::function<void()> make;
        const char *key;
        QString expected;
    };
    const Change changes[] = {
        {"this store's write", [&] { set("theme", QStringLiteral("light")); }, "theme", QStringLiteral("light")},
        {"another writer's", [&] { awaitTask(KeyValueStore::create(folder)->setString("font", "ibmMono")); }, "font",
         QStringLiteral("ibmMono")},
        {"in place, the same size", [&] { setContent(R"({"theme":"dusk","font":"ibmMono"})"); }, "theme",
         QStringLiteral("dusk")},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        c.make();
        EXPECT_EQ(get(c.key), c.expected);
        keptUnopened(c.key, c.expected);
    }
}

TEST_F(StoreFolder, AKeyWrittenAgainKeepsItsPlaceAndANewKeyGoesLast) {
    set("a", QStringLiteral("1"));
    set("b", QStringLiteral("2"));
    set("c", QStringLiteral("3"));
    set("a", QStringLiteral("say \"hi\"\nü ✓"));
    set("d", QStringLiteral("4"));
    EXPECT_EQ(content(),
              QByteArray("{\"a\":\"say \\\"hi\\\"\\n\xc3\xbc \xe2\x9c\x93\",\"b\":\"2\",\"c\":\"3\",\"d\":\"4\"}"));
    EXPECT_EQ(get("a"), QStringLiteral("say \"hi\"\nü ✓"));
}

TEST_F(StoreFolder, UnreadableStoreReadsEmptyAndIsSetAsideByTheNextWrite) {
    const QByteArray cases[] = {
        "",                 // empty file
        R"({"a":1})",       // a member that is not a string
        R"(["a"])",         // not an object
        R"({"a":"x")",      // cut short
        "{\"a\":\"\xff\"}", // not UTF-8
        R"("a")",           // a bare string
    };
    FakeClock clock(1'700'000'000'123);
    for (const QByteArray &bytes : cases) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        setContent(bytes);
        EXPECT_EQ(get("a"), std::nullopt) << bytes.toStdString();
        EXPECT_EQ(content(), bytes) << "a read never touches the file";

        set("n", QStringLiteral("v"));
        EXPECT_EQ(content(), QByteArray(R"({"n":"v"})"));
        const QString aside = settings + ".unreadable-" + QString::number(clock.nowMs());
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << aside.toStdString();
        EXPECT_EQ(kept.readAll(), bytes);
        clock.advance(1);
    }
}

TEST_F(StoreFolder, WritesIssuedWithoutAwaitingLandInCallOrder) {
    auto first = store->setString(QStringLiteral("k"), QStringLiteral("first"));
    auto other = store->setString(QStringLiteral("other"), QStringLiteral("x"));
    auto second = store->setString(QStringLiteral("k"), QStringLiteral("second"));
    awaitTask(std::move(second));
    awaitTask(std::move(first));
    awaitTask(std::move(other));
    EXPECT_EQ(content(), QByteArray(R"({"k":"second","other":"x"})"));
}

TEST_F(StoreFolder, UpdateTransformsTheCurrentText) {
    auto append = [](const std::optional<QString> &current) {
        return current.value_or(QStringLiteral("<none>")) + "+";
    };
    awaitTask(store->update(QStringLiteral("n"), append));
    awaitTask(store->update(QStringLiteral("n"), append));
    EXPECT_EQ(get("n"), QStringLiteral("<none>++"));
}

TEST_F(StoreFolder, AWriteIntoAMissingFolderFailsAndCreatesNothing) {
    auto missing = KeyValueStore::create(QDir(folder).filePath(QStringLiteral("not-yet")));
    EXPECT_THROW(awaitTask(missing->setString(QStringLiteral("a"), QStringLiteral("b"))), FileSystemError);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("not-yet"))));
}

TEST_F(StoreFolder, AFailedWriteKeepsTheStoreReleasesTheLockAndTheNextWriteProceeds) {
    set("a", QStringLiteral("1"));
    // Something in the way of the temporary file makes the write fail.
    const QString tmp = settings + "." + QString::number(QCoreApplication::applicationPid()) + ".tmp";
    ASSERT_TRUE(QDir().mkpath(tmp + "/in-the-way"));
    try {
        set("b", QStringLiteral("2"));
        ADD_FAILURE() << "the write should have failed";
    } catch (const FileSystemError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Cannot write the settings file")))
            << e.what();
    }
    EXPECT_EQ(content(), QByteArray(R"({"a":"1"})"));

    // A second store over the same file would wait forever on a leaked lock.
    auto again = KeyValueStore::create(folder);
    QDir(tmp).removeRecursively();
    awaitTask(again->setString(QStringLiteral("c"), QStringLiteral("3")), 5'000);
    set("b", QStringLiteral("2"));
    EXPECT_EQ(content(), QByteArray(R"({"a":"1","c":"3","b":"2"})"));
}

TEST_F(StoreFolder, AnythingButAStoreReadsEmptyWithoutBlockingAndTheNextWriteSetsItAside) {
    for (const HostileFile &hostile : hostileJsonFiles()) {
        SCOPED_TRACE(hostile.name);
        hostile.place(settings);
        EXPECT_EQ(get("a"), std::nullopt);
        set("n", QStringLiteral("v"));
        EXPECT_EQ(content(), QByteArray(R"({"n":"v"})"));
        EXPECT_EQ(get("n"), QStringLiteral("v"));
        const QStringList aside = QDir(folder).entryList({QStringLiteral("settings.json.unreadable-*")},
                                                         QDir::AllEntries | QDir::System | QDir::Hidden);
        EXPECT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
        for (const QString &name : aside) removeHostile(QDir(folder).filePath(name));
        QFile::remove(settings);
    }
}

// Descriptors of this process: the lowest free one is handed out next.
class SpareDescriptors {
public:
    // Takes every descriptor but `spare` under a lowered limit.
    explicit SpareDescriptors(int spare) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const int base = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        fds_.push_back(base);
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, rlim_t(QDir(QStringLiteral("/proc/self/fd")).count() + 64));
        ::setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = ::fcntl(base, F_DUPFD_CLOEXEC, 0)) >= 0;) fds_.push_back(fd);
        for (int i = 0; i < spare; ++i) {
            ::close(fds_.back());
            fds_.pop_back();
        }
    }
    ~SpareDescriptors() {
        for (int fd : fds_) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> fds_;
};

TEST_F(StoreFolder, WithDescriptorsRunningOutAWriteFailsWithItsErrorAndTheStoreStaysAsItWas) {
    set("a", QStringLiteral("1"));
    // The undefined-behaviour checker checks the type of an object of a new
    // kind through a pipe and, with no descriptor left, reports a sound one as
    // broken: what the starved stretch makes (a read's state, the silent logger
    // the store reports through) is made once before it, and its failure is
    // read after it.
    EXPECT_EQ(get("a"), QStringLiteral("1"));
    Logger::fromLocator();
    // A read answers from what it last read while the file is unchanged,
    // without opening it: written anew, the starved read must open the file.
    set("a", QStringLiteral("1"));
    const QByteArray before = content();
    for (int spare : {0, 1}) {
        // With one left, the write gets its lock file and nothing for reading the store.
        SCOPED_TRACE(spare);
        std::string error;
        std::optional<QString> read;
        std::exception_ptr failure;
        {
            SpareDescriptors limit(spare);
            read = get("a");
            try {
                set("b", QStringLiteral("2"));
            } catch (...) {
                failure = std::current_exception();
            }
        }
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const FileSystemError &e) {
            error = e.what();
        }
        // A read never fails: with nothing to open it with, the store reads as empty.
        EXPECT_EQ(read, spare == 0 ? std::nullopt : std::optional<QString>("1"));
        EXPECT_NE(error.find("Too many open files"), std::string::npos) << error;
        EXPECT_EQ(content(), before);
        EXPECT_EQ(entries(), (QStringList{"settings.json", "settings.json.lock"}));
    }
    set("b", QStringLiteral("2"));
    EXPECT_EQ(content(), QByteArray(R"({"a":"1","b":"2"})"));
}

TEST_F(StoreFolder, TempFilesOfWritersThatDiedAreRemovedByTheNextWrite) {
    // Writers killed between writing their temporary file and renaming it.
    for (int i = 0; i < 20; ++i) {
        QProcess writer;
        writer.setWorkingDirectory(folder);
        writer.start(QStringLiteral("sh"),
                     {QStringLiteral("-c"), QStringLiteral("echo '{\"half' > settings.json.$$.tmp; kill -9 $$")});
        ASSERT_TRUE(writer.waitForFinished(10'000));
    }
    ASSERT_EQ(QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files).size(), 20);
    // The parent of this process is alive: its fresh file stays, an hour-old one goes.
    const QString live = settings + "." + QString::number(::getppid()) + ".tmp";
    writeFileBytes(live, "{");
    const QString oldOne = settings + ".1.tmp";
    writeFileBytes(oldOne, "{");
    QFile old(oldOne);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 3600), QFileDevice::FileModificationTime));
    old.close();

    set("a", QStringLiteral("1"));
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList{QFileInfo(live).fileName()});
    EXPECT_EQ(content(), QByteArray(R"({"a":"1"})"));
}

// The write's disk steps run on a writer thread: a write held between
// writing and flushing leaves the main thread turning its event loop.
QSemaphore g_heldAtWritten;
QSemaphore g_releaseWritten;
std::atomic<bool> g_stepOnMainThread{false};
void holdAtWritten(const char *step) {
    // On the main thread a hold would stop the test itself.
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) g_stepOnMainThread = true;
    if (g_stepOnMainThread || std::string_view(step) != "written") return;
    g_heldAtWritten.release();
    g_releaseWritten.acquire();
}

TEST_F(StoreFolder, AWriteWaitsForTheDiskOffTheMainThreadWhichKeepsTurning) {
    set("kept", QStringLiteral("1"));
    g_stepOnMainThread = false;
    setStoreWriteStepHook(holdAtWritten);
    auto write = store->setString(QStringLiteral("theme"), QStringLiteral("dark"));
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start(1);
    EXPECT_TRUE(pollUntil([&] { return g_heldAtWritten.available() == 1 && turns >= 3; }, 5000))
        << "the event loop stops while the disk is written";
    EXPECT_EQ(content(), QByteArray(R"({"kept":"1"})"));
    EXPECT_EQ(get("theme"), std::nullopt) << "a read does not wait for the write";
    g_heldAtWritten.acquire();
    g_releaseWritten.release();
    awaitTask(std::move(write));
    setStoreWriteStepHook(nullptr);
    EXPECT_FALSE(g_stepOnMainThread);
    EXPECT_EQ(content(), QByteArray(R"({"kept":"1","theme":"dark"})"));
}

// Holds settings.json.lock as another writer would, until released.
struct HeldLock {
    explicit HeldLock(const QString &settings) {
        fd = ::open(QFile::encodeName(settings + ".lock").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        struct flock request {};
        request.l_type = F_WRLCK;
        request.l_whence = SEEK_SET;
        held = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &request) == 0;
    }
    ~HeldLock() { release(); }
    void release() {
        if (fd >= 0) ::close(std::exchange(fd, -1));
    }
    int fd = -1;
    bool held = false;
};

// The program ends without another turn of its event loop: what was asked
// for is on disk by then, in the order asked, also from a store already gone.
TEST_F(StoreFolder, WritesStillQueuedAtTheEndAreMadeInOrderBeforeTheProgramGoes) {
    set("kept", QStringLiteral("1"));
    auto first = store->setString(QStringLiteral("theme"), QStringLiteral("dark"));
    auto second = store->setString(QStringLiteral("theme"), QStringLiteral("light"));
    auto third = store->setString(QStringLiteral("font"), QStringLiteral("ibmMono"));
    store.reset();
    FileStorage::finishWrites();
    EXPECT_EQ(content(), QByteArray(R"({"kept":"1","theme":"light","font":"ibmMono"})"));

    // The loop running on after all resumes the callers and writes nothing again.
    setContent(R"({"theme":"changed meanwhile"})");
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    awaitTask(std::move(third));
    EXPECT_EQ(content(), QByteArray(R"({"theme":"changed meanwhile"})"));
}

TEST_F(StoreFolder, AtTheEndABusyLockIsWaitedForUpToTheLimitAndAStoreNeverFreedStaysAsItWas) {
    set("kept", QStringLiteral("1"));
    {
        HeldLock other(settings);
        ASSERT_TRUE(other.held);
        auto write = store->setString(QStringLiteral("theme"), QStringLiteral("dark"));
        // Its first try found the lock taken.
        QCoreApplication::processEvents();
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            other.release();
        });
        FileStorage::finishWrites(10000);
        releaser.join();
        EXPECT_EQ(content(), QByteArray(R"({"kept":"1","theme":"dark"})"));
        awaitTask(std::move(write));
    }
    HeldLock other(settings);
    ASSERT_TRUE(other.held);
    auto write = store->setString(QStringLiteral("theme"), QStringLiteral("light"));
    QElapsedTimer took;
    took.start();
    FileStorage::finishWrites(100);
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_EQ(content(), QByteArray(R"({"kept":"1","theme":"dark"})"));
    other.release();
    awaitTask(std::move(write));
    EXPECT_EQ(content(), QByteArray(R"({"kept":"1","theme":"light"})"));
}

} // namespace
