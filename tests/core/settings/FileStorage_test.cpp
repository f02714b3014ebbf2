#include "core/settings/FileStorage.h"
#include "core/utils/Errors.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MemoryTempDir.h"
#include "tests/support/Polling.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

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

TEST_F(StoreFolder, AKeyWrittenAgainKeepsItsPlaceAndANewKeyGoesLast) {
    set("a", QStringLiteral("1"));
    set("b", QStringLiteral("2"));
    set("c", QStringLiteral("3"));
    set("a", QStringLiteral("say \"hi\"\nü ✓"));
    set("d", QStringLiteral("4"));
    EXPECT_EQ(content(), QByteArray("{\"a\":\"say \\\"hi\\\"\\n\xc3\xbc \xe2\x9c\x93\",\"b\":\"2\",\"c\":\"3\",\"d\":\"4\"}"));
    EXPECT_EQ(get("a"), QStringLiteral("say \"hi\"\nü ✓"));
}

TEST_F(StoreFolder, UnreadableStoreReadsEmptyAndIsSetAsideByTheNextWrite) {
    const QByteArray cases[] = {
        "",                  // empty file
        R"({"a":1})",        // a member that is not a string
        R"(["a"])",          // not an object
        R"({"a":"x")",       // cut short
        "{\"a\":\"\xff\"}",  // not UTF-8
        R"("a")",            // a bare string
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
    auto append = [](const std::optional<QString> &current) { return current.value_or(QStringLiteral("<none>")) + "+"; };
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
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Cannot write the settings file"))) << e.what();
    }
    EXPECT_EQ(content(), QByteArray(R"({"a":"1"})"));

    // A second store over the same file would wait forever on a leaked lock.
    auto again = KeyValueStore::create(folder);
    QDir(tmp).removeRecursively();
    awaitTask(again->setString(QStringLiteral("c"), QStringLiteral("3")), 5'000);
    set("b", QStringLiteral("2"));
    EXPECT_EQ(content(), QByteArray(R"({"a":"1","c":"3","b":"2"})"));
}

} // namespace
