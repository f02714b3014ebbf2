/*
 * Exercises typed settings on top of a text store: reading, writing and merging, each with a
 * failure or an undecodable text along the way. The fixture tests run on an in-memory store whose
 * failures can be switched on and whose raw text can be inspected. The last test uses a real
 * folder instead, shared with two helper processes, to show that concurrent merges lose nothing.
 */
#include "core/settings/DorvaneClientSettings.h"
#include "core/settings/FontScaleSetting.h"
#include "core/settings/HashNameMappingSetting.h"
#include "core/settings/ThemeSetting.h"
#include "core/utils/Errors.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/HelperProgram.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/MemoryTempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Takes the map by value and hands back the changed one, the shape a merge callback has to return.
HashNameMap adding(HashNameMap map, const QString &hash, const QString &name) {
    map.set(hash, HashMapping{name});
    return map;
}

class Settings : public ::testing::Test {
protected:
    MemoryTempDir dir;
    // Members are initialised in the order declared: dir has to come before logFile, and store and
    // logFile before settings.
    QString logFile = QDir(dir.path()).filePath(QStringLiteral("debug.log"));
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    ClientSettings settings{store, makeFileLogger(logFile)};

    QByteArray log() const {
        QFile f(logFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Settings, AFailedReadIsLoggedAndGivesTheDefault) {
    // The stored "dark" differs from the default, so getting system back shows that the failed
    // read did not use it.
    awaitTask(store->setString("theme", "dark"));
    store->failReadsWith = QStringLiteral("disk on fire");
    EXPECT_EQ(awaitTask(settings.getValue(ThemeSetting())).value(), VeskThemeValues::system);
    EXPECT_EQ(log(), QByteArray("[frontend]      level=error msg=\"could not get ThemeSetting(theme) value\" "
                                "error=\"disk on fire\"\n"));
}

TEST_F(Settings, SetValueStoresTheTextAndGivesTheValueAsNowStored) {
    const FontScaleSetting stored = awaitTask(settings.setValue(FontScaleSetting(1.5)));
    EXPECT_EQ(stored.value(), 1.5);
    EXPECT_EQ(store->value("font_scale"), QStringLiteral("1.5"));

    store->failWritesWith = QStringLiteral("read-only file system");
    // A failed write reaches the caller as an exception, unlike a failed read, and the earlier 1.5
    // stays stored.
    EXPECT_THROW(awaitTask(settings.setValue(FontScaleSetting(2.0))), FileSystemError);
    EXPECT_EQ(store->value("font_scale"), QStringLiteral("1.5"));
}

TEST_F(Settings, MergeStartsFromTheDefaultWhenTheStoredTextDoesNotDecode) {
    // The entry has "nom" where "name" is needed, so the whole text fails to decode. The merge
    // then begins with an empty map, and "ab" is gone once the result is written.
    awaitTask(store->setString("hash_name_mappings", R"({"ab":{"nom":"x"}})"));
    const HashNameMappingSetting merged = awaitTask(settings.mergeValue(
        HashNameMappingSetting(), [](HashNameMap map) { return adding(std::move(map), "cd", "y"); }));
    EXPECT_EQ(merged.value().hashes(), QStringList{"cd"});
    EXPECT_EQ(store->value("hash_name_mappings"), QStringLiteral(R"({"cd":{"name":"y"}})"));

    // The setting passed in is empty, yet "cd" survives: a merge that can decode the stored text
    // builds on that, not on its argument.
    awaitTask(settings.mergeValue(HashNameMappingSetting(),
                                  [](HashNameMap map) { return adding(std::move(map), "ef", "z"); }));
    EXPECT_EQ(store->value("hash_name_mappings"), QStringLiteral(R"({"cd":{"name":"y"},"ef":{"name":"z"}})"));
}

// This program and the sibling wallet add names to one mapping at the same time.
TEST(SharedMapping, MergesFromTwoProcessesAtOnceKeepEveryAddition) {
    MemoryTempDir dir;
    constexpr int kEach = 100;
    QProcess a, b;
    // Both processes are started before either is waited for, so that their merges can overlap.
    for (auto [p, prefix] : {std::pair{&a, "aa"}, std::pair{&b, "bb"}}) {
        QStringList args;
        args << dir.path() << QString::fromLatin1(prefix) << QString::number(kEach);
        p->start(helperProgram("name_mapper"), args);
    }
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(60'000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    DorvaneClientSettings settings(KeyValueStore::create(dir.path()), nullptr);
    const HashNameMappingSetting mapping = awaitTask(settings.getValue(HashNameMappingSetting()));
    // 2 * 100 = 200 names; a merge that overwrote the other process's addition would leave fewer.
    EXPECT_EQ(mapping.value().size(), 2 * kEach);
    EXPECT_EQ(mapping.nameFromHash("AA99"), QStringLiteral("name of aa99"));
    EXPECT_EQ(mapping.nameFromHash("bb0"), QStringLiteral("name of bb0"));
}

} // namespace
