/*
 * Runs ChainsConfigProvider on real files in temporary folders and checks the text left on disk,
 * the document held in memory and the log. A test first writes the config file, the seed or
 * numbered migrations, then calls create(), which has finished seeding and migrating when it
 * returns. The watch tests start from a provider already holding a document and change its file
 * from outside. Their file-system events arrive in real time while the debounce runs on a fake
 * clock, so they wait for a timer to be pending, let events settle, and only then advance the
 * clock.
 */
#include "core/config/ChainsConfigProvider.h"
#include "core/utils/Environment.h"
#include "core/utils/Errors.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeClock.h"
#include "tests/support/HostileFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;

namespace {

// Rewrites an existing file in place instead of renaming a new one over it, which is what the
// watch tests need for an ordinary save. A failed ASSERT_TRUE returns from this helper only; the
// calling test goes on. The text reaches the disk when f closes at the end of the function.
void writeText(const QString &path, const QByteArray &text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text);
}

// A file that cannot be opened reads as empty text, the same as an empty one; fileJson() then
// throws a parse error.
QByteArray readText(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

class ChainsConfigTest : public ::testing::Test {
protected:
    // The override is set through a static call and would outlast the test, so TearDown clears it
    // with nullopt. The watch fixture sets it to false instead.
    void SetUp() override { Environment::overrideInTest(true); }
    void TearDown() override { Environment::overrideInTest(std::nullopt); }

    QString file() const { return folder_.filePath(QStringLiteral("chains_config.json")); }
    Json fileJson() const { return Json::parse(readText(file()).toStdString()); }

    void seed(const QByteArray &text) { writeText(assets_.filePath(QStringLiteral("chains_config.json")), text); }
    // The number n goes into the asset's name, and that is what discovery counts by. A "version"
    // inside the text is separate and may differ or be absent.
    void migration(int n, const QByteArray &text) {
        writeText(assets_.filePath(ChainsConfigAssets::migrationName(n)), text);
    }

    // Waits for the task and returns its provider, or lets its exception through to the test. An
    // empty folder argument means folder_; paranoid mode still seeds and loads but applies no
    // migrations.
    std::shared_ptr<ChainsConfigProvider> create(bool paranoid = false, QString folder = {}) {
        return awaitTask(ChainsConfigProvider::create(folder.isEmpty() ? folder_.path() : folder, paranoid,
                                                      ChainsConfigAssets(assets_.path()), log_.logger()));
    }

    QTemporaryDir folder_;
    QTemporaryDir assets_;
    CapturedLog log_;
};

// The uneven line breaks matter: a parse followed by a dump would change them, so comparing bytes
// with this text shows whether the file was copied or rewritten.
const QByteArray kSeed = R"({"version": 1,
  "binaries": {"ridovuvi": {"name": "Ridovuvi", "port": 6004, "extra": [1, 2]}},
  "keep": "me"})";

TEST_F(ChainsConfigTest, MissingFileGetsTheSeedTextAsItIs) {
    seed(kSeed);
    auto p = create();
    EXPECT_EQ(readText(file()), kSeed);
    EXPECT_EQ(p->document()["keep"], "me");
    EXPECT_EQ(p->file(), file());
}

TEST_F(ChainsConfigTest, SeededFileTakesTheMigrationsAboveItsVersion) {
    seed(kSeed);
    migration(1, R"({"version": 1, "binaries": {}})"); // would wipe the entry if it ran
    // Only the port changes, from 6004 to 7004; "name" and "extra" are not in the patch and stay.
    // In migration 3 the null is stored as a value, unlike in JSON Merge Patch, where null removes
    // a member.
    migration(2, R"({"migration": "patch", "version": 2, "binaries": {"ridovuvi": {"port": 7004}}})");
    migration(3, R"({"migration": "patch", "version": 3, "added": {"x": null}})");
    auto p = create();

    const Json expected = Json::parse(R"({"version": 3,
      "binaries": {"ridovuvi": {"name": "Ridovuvi", "port": 7004, "extra": [1, 2]}},
      "keep": "me", "added": {"x": null}})");
    // After a migration the file is written anew with two-space indentation, so the seed's own
    // layout is gone. Comparing text also fixes the order of members: existing ones keep their
    // place and "added" goes last.
    EXPECT_EQ(readText(file()).toStdString(), expected.dump(2));
    EXPECT_EQ(p->document(), expected);
    EXPECT_TRUE(log_.has(Logger::Level::Info, QStringLiteral("Config version 1 → 3: applying migrations")));
}

TEST_F(ChainsConfigTest, UnreadableSeedFallsBackToAnEmptyVersionOneDocument) {
    // No seed was written, so the copy fails and the fallback, already at version 1, takes its
    // place. This migration would add "wiped" if it ran, but only number 2 is above the fallback's
    // version.
    migration(1, R"({"version": 1, "binaries": {"wiped": {}}})");
    migration(2, R"({"migration": "patch", "version": 2, "two": true})");
    auto p = create();
    EXPECT_TRUE(log_.has(Logger::Level::Warning, QStringLiteral("Failed to copy seed config from assets: ")));
    EXPECT_EQ(p->document(), Json::parse(R"({"version": 2, "binaries": {}, "two": true})"));
}

TEST_F(ChainsConfigTest, FailingToWriteEvenTheFallbackEndsCreate) {
    seed(kSeed);
    // The provider does not create the missing folder, so the seed copy fails and so does writing
    // the fallback after it. Nothing is left to fall back on, and the second failure reaches the
    // caller.
    EXPECT_THROW(create(false, folder_.filePath(QStringLiteral("missing/folder"))), FileSystemError);
}

TEST_F(ChainsConfigTest, ParanoidModeSeedsButNeverMigrates) {
    seed(kSeed);
    migration(1, R"({"migration": "patch", "version": 1})");
    // Version 2 is above the seed's version 1, so outside paranoid mode this patch would be
    // applied and the file rewritten.
    migration(2, R"({"migration": "patch", "version": 2})");
    auto p = create(true);
    EXPECT_EQ(readText(file()), kSeed);
    EXPECT_TRUE(log_.has(Logger::Level::Info, QStringLiteral("Paranoid mode: skipping chains_config.json migrations")));
}

TEST_F(ChainsConfigTest, DiscoveryStopsAtTheFirstGap) {
    // A file without "version" counts as version 0, which makes migration 1 due as well. Numbers 1
    // and 2 are found, 3 is absent, so the target is 2 and migration 4 is not looked at.
    writeText(file(), R"({"binaries": {}})");
    migration(1, R"({"migration": "patch", "version": 1, "one": 1})");
    migration(2, R"({"migration": "patch", "version": 2, "two": 2})");
    migration(4, R"({"migration": "patch", "version": 4, "four": 4})");
    create();
    EXPECT_EQ(fileJson(), Json::parse(R"({"binaries": {}, "version": 2, "one": 1, "two": 2})"));
    EXPECT_TRUE(log_.has(Logger::Level::Info, QStringLiteral("Config version 0 → 2: applying migrations")));
}

TEST_F(ChainsConfigTest, UpToDateFileIsNotWritten) {
    const QByteArray text = "{ \"version\":5 ,\"binaries\":{} }";
    writeText(file(), text);
    // Five migrations against a file at version 5 leave none above it. Had one run, it would have
    // set the version to 0 and lost the odd spacing of the text.
    for (int n = 1; n <= 5; ++n) migration(n, R"({"migration": "patch", "version": 0})");
    create();
    EXPECT_EQ(readText(file()), text);
    EXPECT_FALSE(log_.has(Logger::Level::Info, QStringLiteral("Config version")));
}

// A replacement discards every member of the old document, user edits
// included, so the replaced text is kept beside it as the one backup.
TEST_F(ChainsConfigTest, ReplacementKeepsTheReplacedTextAsTheBackup) {
    const QString backup = file() + QStringLiteral(".bak");
    writeText(backup, "an older backup");
    const QByteArray edited = R"({"version": 1, "binaries": {"ridovuvi": {"port": 1}}, "mine": true})";
    writeText(file(), edited);
    // Does not apply to a file at version 1, but must exist: discovery counts up from 1 and would
    // stop before migration 2 without it.
    migration(1, R"({"version": 1})");
    migration(2, R"({"version": 2, "binaries": {}})");
    create();
    EXPECT_EQ(fileJson(), Json::parse(R"({"version": 2, "binaries": {}})"));
    // The backup holds the exact text from before the replacement, and the older backup has been
    // overwritten.
    EXPECT_EQ(readText(backup), edited);
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("chains_config.json"), QStringLiteral("chains_config.json.bak")}))
        << "no temporary file left";

    // Patches keep the user's members: no backup is written for them.
    migration(3, R"({"migration": "patch", "version": 3})");
    // The file now stands at version 2, so this second start applies migration 3 alone. The backup
    // must still hold the text from the first start, not the version 2 document.
    create();
    EXPECT_EQ(fileJson()["version"], 3);
    EXPECT_EQ(readText(backup), edited);
}

// Without its backup the replacement does not happen.
TEST_F(ChainsConfigTest, AReplacementWhoseBackupCannotBeWrittenChangesNothing) {
    const QByteArray edited = R"({"version": 1, "mine": true})";
    writeText(file(), edited);
    QDir().mkpath(file() + QStringLiteral(".bak")); // a folder where the backup would go
    migration(1, R"({"version": 1})");
    migration(2, R"({"version": 2, "binaries": {}})");
    create();
    // The version on disk is still 1 too, so migration 2 remains due at the next start.
    EXPECT_EQ(readText(file()), edited);
    EXPECT_TRUE(log_.has(Logger::Level::Warning, QStringLiteral("Migration failed (config unchanged): ")));
}

TEST_F(ChainsConfigTest, PatchMergesObjectsAndReplacesEverythingElse) {
    writeText(file(), R"({"version": 1, "a": {"b": {"c": 1, "d": [1, 2]}, "e": "x"}, "f": {"g": 1}})");
    migration(1, R"({"version": 1})");
    // Merging goes down only where both sides are objects: "c" stays 1 beside the new "d". The
    // array [1, 2] becomes [3] and is not joined, "e" turns from text into an object, and "f" from
    // an object into 5.
    migration(2, R"({"migration": "patch", "a": {"b": {"d": [3], "new": null}, "e": {"now": "object"}}, "f": 5})");
    create();
    // No "version" in the patch: the version stays, and the next start applies it again.
    EXPECT_EQ(
        fileJson(),
        Json::parse(R"({"version": 1, "a": {"b": {"c": 1, "d": [3], "new": null}, "e": {"now": "object"}}, "f": 5})"));
    // The "migration" member only marks the text as a patch and must not end up in the user's
    // file.
    EXPECT_FALSE(fileJson().contains("migration"));
}

TEST_F(ChainsConfigTest, MigrationFailuresLeaveTheFileAsItWas) {
    // The first three rows spoil the config file and the last two spoil migration 2. A version
    // must be an integer: neither "1" nor 1.0 is accepted.
    const struct {
        const char *what;
        QByteArray file;
        QByteArray second;
    } cases[] = {
        {"file is an array", "[1, 2]", R"({"migration": "patch", "version": 2})"},
        {"version is text", R"({"version": "1"})", R"({"migration": "patch", "version": 2})"},
        {"version is a float", R"({"version": 1.0})", R"({"migration": "patch", "version": 2})"},
        {"migration is not JSON", R"({"version": 1})", "{not json"},
        {"migration is not an object", R"({"version": 1})", "[]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeText(file(), c.file);
        migration(1, R"({"migration": "patch", "version": 1})");
        migration(2, c.second);
        // Without clearing, the warning from an earlier row would satisfy the check for this one.
        log_.clear();
        create();
        EXPECT_EQ(readText(file()), c.file);
        EXPECT_TRUE(log_.has(Logger::Level::Warning, QStringLiteral("Migration failed (config unchanged): ")));
    }
}

TEST_F(ChainsConfigTest, UnreadableFileLoadsTheFallbackDocument) {
    writeText(file(), "[1, 2]");
    // Paranoid mode leaves out the migration step, so the logged error comes from loading. An
    // array is valid JSON but not a configuration.
    auto p = create(true);
    EXPECT_EQ(p->document(), Json::parse(ChainsConfigProvider::fallbackText().toStdString()));
    EXPECT_TRUE(log_.has(Logger::Level::Error, QStringLiteral("Failed to load chains config: ")));
}

TEST_F(ChainsConfigTest, AnythingButAConfigurationLoadsTheFallbackAndIsLeftInPlace) {
    // Gives the migration step something to do, so it meets the bad file before loading does. Each
    // step reports for itself: a migration warning, then a load error.
    migration(1, R"({"migration": "patch", "version": 1, "binaries": {"ridovuvi": {"port": 1}}})");
    const Json fallback = Json::parse(ChainsConfigProvider::fallbackText().toStdString());
    for (const HostileFile &hostile : hostileJsonFiles()) {
        SCOPED_TRACE(hostile.name);
        hostile.place(file());
        const QFileInfo before(file());
        // What place() puts at the path need not be a regular file, so bytes are read and compared
        // only when it is one.
        const QByteArray bytes = before.isFile() ? readText(file()) : QByteArray();
        log_.clear();
        auto p = create();
        EXPECT_EQ(p->document(), fallback);
        EXPECT_TRUE(p->buildBinaries().isEmpty()) << "every executable takes its built-in default";
        EXPECT_TRUE(log_.has(Logger::Level::Warning, QStringLiteral("Migration failed (config unchanged): ")));
        EXPECT_TRUE(log_.has(Logger::Level::Error, QStringLiteral("Failed to load chains config: ")));
        const QFileInfo after(file());
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        if (before.isFile()) {
            EXPECT_EQ(readText(file()), bytes);
        }
        p->dispose();

        // Once the sibling writes a good file again, it is read.
        removeHostile(file());
        writeText(file(), R"({"version": 1, "binaries": {}, "good": true})");
        EXPECT_EQ(create()->document()["good"], true);
        // Clears the path so that the next hostile file can be placed there.
        QFile::remove(file());
    }
}

TEST_F(ChainsConfigTest, AVersionlessDeepFileIsNeitherMergedNorRewritten) {
    // About 60 KB: "binaries" → "ridovuvi" → "a" → "a" → … 10,000 levels down.
    QByteArray text = R"({"binaries": {"ridovuvi": )";
    for (int i = 0; i < 10'000; ++i) text += R"({"a": )";
    // Closes the 10,000 inner objects, then the "ridovuvi" holder and the root, so the text is
    // well-formed and is refused for its depth alone.
    text += "1" + QByteArray(10'000, '}') + "}}";
    writeText(file(), text);
    // The missing version makes this patch due, and its "a" members lead into the deep chain, so a
    // merge would have to walk it.
    migration(1, R"({"migration": "patch", "version": 1, "binaries": {"ridovuvi": {"a": {"a": 2}}}})");
    auto p = create();
    EXPECT_EQ(readText(file()), text);
    EXPECT_EQ(p->document(), Json::parse(ChainsConfigProvider::fallbackText().toStdString()));
    EXPECT_TRUE(log_.has(Logger::Level::Warning,
                         QStringLiteral("Migration failed (config unchanged): JSON nested deeper than 200 levels")));
}

TEST_F(ChainsConfigTest, AMigrationWhoseIndentedTextWouldPassTheCapLeavesTheFile) {
    // Small on disk, but 150 levels of indentation before each of 20,000
    // numbers make the indented text some 6 MB.
    const QByteArray text = R"({"binaries": {}, "wide": )" + QByteArray(150, '[') + "0" +
                            QByteArray(",0").repeated(20'000) + QByteArray(150, ']') + "}";
    writeText(file(), text);
    migration(1, R"({"migration": "patch", "version": 1})");
    auto p = create();
    EXPECT_EQ(readText(file()), text);
    EXPECT_TRUE(
        log_.has(Logger::Level::Warning, QStringLiteral("Migration failed (config unchanged): the JSON text would "
                                                        "be larger than 4194304 bytes")));
    // The start goes on with the document as it was.
    EXPECT_TRUE(p->document().contains("wide"));
    // The failed migration leaves no trace in memory either: the held document lacks the version
    // the patch would have added.
    EXPECT_FALSE(p->document().contains("version"));
}

TEST_F(ChainsConfigTest, MigrationReplacesTheFileInOneStep) {
    const QByteArray before = R"({"version": 1, "binaries": {}})";
    writeText(file(), before);
    migration(1, R"({"migration": "patch", "version": 1})");
    migration(2, R"({"migration": "patch", "version": 2})");
    // A reader that opened the file before the write still reads the whole old text.
    QFile reader(file());
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    create();
    // Nothing was read through this handle before create(), so a rewrite in place would show here.
    // A rename over the path leaves the open handle on the old file.
    EXPECT_EQ(reader.readAll(), before);
    EXPECT_EQ(fileJson()["version"], 2);
    // QDir::Hidden makes a leftover temporary file with a leading dot show up as well. There is no
    // backup because only a patch was applied.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"chains_config.json"});
}

// ---- Watching the file ----

class ChainsConfigWatch : public ChainsConfigTest {
protected:
    // Replaces the base SetUp instead of calling it, as the override must be false here. The file
    // is written before create(), so no seed is needed, and paranoid mode keeps migrations from
    // touching it.
    void SetUp() override {
        Environment::overrideInTest(false);
        writeText(file(), R"({"version": 1, "binaries": {}})");
        provider_ = create(true);
        QObject::connect(provider_.get(), &ChangeNotifier::changed, [this] { ++notified_; });
    }
    // Runs after each watch test, including the one that has already disposed the provider, so
    // dispose() has to accept a second call.
    void TearDown() override {
        provider_->dispose();
        ChainsConfigTest::TearDown();
    }

    // Lets the file-system events of what was just done arrive (real time, briefly).
    static void settle(int ms = 150) {
        QDeadlineTimer until(ms);
        while (!until.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Returns as soon as a timer is pending, or false after ms of real time. It leaves the fake
    // clock alone, so the reload itself has not run yet.
    bool waitForPendingReload(int ms = 3000) {
        QDeadlineTimer until(ms);
        while (clock_.pendingTimers() == 0 && !until.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return clock_.pendingTimers() > 0;
    }

    // Writes the way another program replaces a file: a new file renamed over it.
    void replaceByRename(const QByteArray &text) {
        // The temporary file lies in the same folder, so the rename stays within one file system.
        // ::rename replaces an existing target, which QFile::rename refuses to do.
        const QString temp = folder_.filePath(QStringLiteral("chains_config.json.sibling.tmp"));
        writeText(temp, text);
        ASSERT_EQ(::rename(QFile::encodeName(temp).constData(), QFile::encodeName(file()).constData()), 0);
    }

    // Declared before provider_, so it exists before SetUp creates the provider and is destroyed
    // after it.
    FakeClock clock_;
    std::shared_ptr<ChainsConfigProvider> provider_;
    // Counts changed signals, which can be fewer than reloadCount(): a reload that finds the same
    // content sends none.
    int notified_ = 0;
};

TEST_F(ChainsConfigWatch, TwoSavesWithinTheDebounceGiveOneReload) {
    writeText(file(), R"({"version": 1, "binaries": {}, "a": 1})");
    ASSERT_TRUE(waitForPendingReload());
    // One save can raise several events, and each may restart the wait. They must all arrive
    // before the clock moves, or the due time would shift.
    settle();
    clock_.advance(200);
    EXPECT_EQ(provider_->reloadCount(), 0);

    writeText(file(), R"({"version": 1, "binaries": {}, "a": 2})");
    // waitForPendingReload() would return at once here, since the first save's timer is still
    // pending. The second save moves the due time from 300 to 500; the steps below bring the clock
    // to 499, then 500.
    settle();
    EXPECT_EQ(clock_.nextDueMs(), 200 + ChainsConfigProvider::kDebounceMs) << "the second save restarts the wait";
    clock_.advance(299);
    EXPECT_EQ(provider_->reloadCount(), 0);
    clock_.advance(1);
    EXPECT_EQ(provider_->reloadCount(), 1);
    EXPECT_EQ(notified_, 1);
    EXPECT_EQ(provider_->document()["a"], 2);
}

TEST_F(ChainsConfigWatch, IdenticalContentReloadsWithoutNotifying) {
    // Same members in another order and layout: the same content.
    writeText(file(), "{\"binaries\": {},\n \"version\": 1}");
    ASSERT_TRUE(waitForPendingReload());
    settle();
    clock_.advance(ChainsConfigProvider::kDebounceMs);
    EXPECT_EQ(provider_->reloadCount(), 1);
    // Member order does not count as a change for the provider, although the file's bytes differ.
    EXPECT_EQ(notified_, 0);
}

TEST_F(ChainsConfigWatch, OtherFilesInTheFolderCauseNoReload) {
    writeText(folder_.filePath(QStringLiteral("settings.json")), "{}");
    writeText(folder_.filePath(QStringLiteral(".auth.cookie")), "token");
    writeText(folder_.filePath(QStringLiteral("settings.json.tmp")), "{\"a\": 1}");
    ::rename(QFile::encodeName(folder_.filePath(QStringLiteral("settings.json.tmp"))).constData(),
             QFile::encodeName(folder_.filePath(QStringLiteral("settings.json"))).constData());
    // Nothing is expected to happen, so there is no condition to wait for; a longer fixed wait
    // gives unwanted events time to show up.
    settle(300);
    EXPECT_EQ(clock_.pendingTimers(), 0);
    clock_.advance(1000);
    EXPECT_EQ(provider_->reloadCount(), 0);
}

TEST_F(ChainsConfigWatch, AFileRenamedIntoPlaceIsNoticedAndStaysWatched) {
    // The path now leads to a different file from the one watched at the start, so the provider
    // has to take up the new one.
    replaceByRename(R"({"version": 2, "binaries": {}})");
    ASSERT_TRUE(waitForPendingReload());
    settle();
    clock_.advance(ChainsConfigProvider::kDebounceMs);
    EXPECT_EQ(provider_->document()["version"], 2);
    EXPECT_EQ(notified_, 1);

    // Written in place afterwards: the new file is watched too.
    writeText(file(), R"({"version": 3, "binaries": {}})");
    ASSERT_TRUE(waitForPendingReload());
    settle();
    clock_.advance(ChainsConfigProvider::kDebounceMs);
    EXPECT_EQ(provider_->document()["version"], 3);
    EXPECT_EQ(notified_, 2);
}

TEST_F(ChainsConfigWatch, MalformedContentKeepsTheHeldDocument) {
    writeText(file(), "{\"version\": ");
    ASSERT_TRUE(waitForPendingReload());
    settle();
    clock_.advance(ChainsConfigProvider::kDebounceMs);
    // A failed reload keeps the last good document, version 1 from SetUp, whereas a failed first
    // load gives the fallback.
    EXPECT_EQ(provider_->document()["version"], 1);
    EXPECT_EQ(notified_, 0);
    EXPECT_TRUE(log_.has(Logger::Level::Error, QStringLiteral("Failed to reload chains config: ")));
}

TEST_F(ChainsConfigWatch, DisposeCancelsAPendingReload) {
    // Valid content with another version, so a reload that still ran would be seen in both the
    // count and the document.
    writeText(file(), R"({"version": 9})");
    ASSERT_TRUE(waitForPendingReload());
    settle();
    provider_->dispose();
    clock_.advance(1000);
    EXPECT_EQ(provider_->reloadCount(), 0);
    EXPECT_EQ(provider_->document()["version"], 1);
}

} // namespace
