/*
 * Checks the built-in binaries and the rules for copying, comparing and converting them. The
 * default table is turned into text and compared with a stored snapshot, which a run with
 * UPDATE_SNAPSHOTS set rewrites first. The other tests build objects directly and look at values
 * and addresses, because some parts are shared between copies and others must be separate. The
 * executable name also depends on a process-wide flag, which the snapshot code changes only under
 * a guard that restores it.
 */
#include "core/config/KnownBinaries.h"
#include "core/utils/Errors.h"
#include "tests/core/config/BinaryDescription.h"
#include "tests/support/ProjectPaths.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {

// The snapshot follows this order, so moving an entry changes the expected text. A type missing
// here is covered by neither the snapshot nor the class test, and no failure points it out.
const BinaryType kAllTypes[] = {
    BINARY_TYPE_BITCOIND, BINARY_TYPE_ENFORCER, BINARY_TYPE_DORVANED, BINARY_TYPE_CRAVELD,  BINARY_TYPE_PELLIXD,
    BINARY_TYPE_GRPCURL,  BINARY_TYPE_KALVO,    BINARY_TYPE_CALBRYS,  BINARY_TYPE_RIDOVUVI, BINARY_TYPE_HESTRIN,
    BINARY_TYPE_ZERITH,   BINARY_TYPE_TRAVISO,  BINARY_TYPE_PELLIX,   BINARY_TYPE_JANTRO,   BINARY_TYPE_ULVEE,
};

// Sets the process-wide flag for one scope and puts the earlier value back in the destructor, even
// when the scope is left by an exception, so later tests see what they expect.
class SidechainAppFlag {
public:
    explicit SidechainAppFlag(bool value) : saved_(isSidechainApp()) { setSidechainApp(value); }
    ~SidechainAppFlag() { setSidechainApp(saved_); }

private:
    bool saved_;
};

QString snapshotPath() { return sourcePath(QStringLiteral("tests/core/config/fixtures/default_binaries.txt")); }

// The whole default table, with the executable name each recipe choice gives.
QString defaultTableText() {
    QStringList parts;
    for (BinaryType t : kAllTypes) {
        BinaryPtr b = defaultBinaryFor(t);
        // Taken before the flag is touched, so the description is made under the flag's value at
        // the time of the call.
        QString text = describeBinary(*b);
        SidechainAppFlag clear(false);
        const QString testBuild = b->binary();
        // binary() looks at the flag on each call, so one object can give both names. Setting the
        // flag directly is fine here because the guard above still restores the value from before
        // the loop body.
        setSidechainApp(true);
        text += QStringLiteral("\n  binary: flag clear=\"%1\" set=\"%2\"").arg(testBuild, b->binary());
        parts.append(text);
    }
    return parts.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

TEST(DefaultBinaries, MatchTheReviewedSnapshot) {
    const QString actual = defaultTableText();
    // In this mode the test goes on to read back what it has just written, so it passes whatever
    // the table holds. The inner block closes the file, and thereby flushes it, before it is
    // opened for reading.
    if (qEnvironmentVariableIsSet("UPDATE_SNAPSHOTS")) {
        QFile out(snapshotPath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual.toUtf8());
    }
    QFile in(snapshotPath());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing snapshot; run with UPDATE_SNAPSHOTS=1 and review it";
    EXPECT_EQ(actual.toStdString(), QString::fromUtf8(in.readAll()).toStdString());
}

TEST(DefaultBinaries, EveryTypeHasItsClassAndFreshFolders) {
    for (BinaryType t : kAllTypes) {
        BinaryPtr a = defaultBinaryFor(t);
        BinaryPtr b = defaultBinaryFor(t);
        EXPECT_EQ(a->type(), t);
        EXPECT_TRUE(*a == *b) << a->className().toStdString();
        EXPECT_EQ(a->hashCode(), b->hashCode());
        // The two objects are equal in value but hold separate folders and metadata, so changing
        // one default cannot alter the next one handed out.
        EXPECT_NE(&a->directories(), &b->directories());
        EXPECT_NE(&a->metadata(), &b->metadata());
    }
}

TEST(DefaultBinaries, TypesWithoutClassAreRefused) {
    for (BinaryType t : {BINARY_TYPE_SOLANA, BINARY_TYPE_UNSPECIFIED, BinaryType(14)}) {
        try {
            defaultBinaryFor(t);
            // ADD_FAILURE records the failure and does not throw a StateError, so the catch below
            // does not swallow it.
            ADD_FAILURE() << "no error for " << int(t);
        } catch (const StateError &e) {
            EXPECT_EQ(std::string(e.what()), "unsupported BinaryType: " + binaryTypeName(t).toStdString());
        }
    }
    EXPECT_EQ(binaryTypeName(BINARY_TYPE_SOLANA), QStringLiteral("BINARY_TYPE_SOLANA"));
}

TEST(Binary, AddBootArgReplacesTheListAndIgnoresRepeats) {
    Ridovuvi a;
    a.addBootArg(QStringLiteral("--headless"));
    a.addBootArg(QStringLiteral("--headless"));
    EXPECT_EQ(a.extraBootArgs(), QStringList{QStringLiteral("--headless")});
    EXPECT_TRUE(Ridovuvi().extraBootArgs().isEmpty());

    // A copy shares the list; adding to the copy leaves the original alone.
    BinaryPtr copy = a.copyWith();
    // Adding puts a new list in place of the shared one: the original keeps its one argument and
    // the copy has two.
    copy->addBootArg(QStringLiteral("--verbose"));
    EXPECT_EQ(a.extraBootArgs().size(), 1);
    EXPECT_EQ(copy->extraBootArgs().size(), 2);
}

TEST(Binary, CopyWithKeepsBootArgsForSidechainsOnly) {
    BitcoinCore core;
    core.addBootArg(QStringLiteral("-reindex"));
    // A plain binary loses its boot arguments in a copy, while the sidechain below keeps them.
    // Startup logs are not carried over even for the sidechain.
    EXPECT_TRUE(core.copyWith()->extraBootArgs().isEmpty());

    Ridovuvi chain;
    chain.addBootArg(QStringLiteral("--headless"));
    chain.addStartupLog(QStringLiteral("line"));
    BinaryPtr copy = chain.copyWith();
    EXPECT_EQ(copy->extraBootArgs(), QStringList{QStringLiteral("--headless")});
    EXPECT_TRUE(copy->startupLogs().isEmpty());
    // Comparing addresses shows that the copy refers to the same folders object and not to an
    // equal one.
    EXPECT_EQ(&copy->directories(), &chain.directories());
    EXPECT_EQ(copy->className(), QStringLiteral("Ridovuvi"));

    MetadataConfig m = chain.metadata().copyWith(QStringLiteral("/x/ridovuvi"), std::nullopt, std::nullopt, true);
    BinaryPtr withMeta = chain.copyWith(m, DownloadInfo{QStringLiteral("abc")});
    EXPECT_EQ(withMeta->metadata().binaryPath, QStringLiteral("/x/ridovuvi"));
    // Replacing the path makes new metadata, but its download part is still the same object as in
    // the original.
    EXPECT_EQ(&withMeta->metadata().download(), &chain.metadata().download());
    EXPECT_EQ(withMeta->downloadInfo().hash, QStringLiteral("abc"));
    EXPECT_FALSE(*withMeta == chain);
}

TEST(Binary, StartupLogsKeepTheNewestThousand) {
    Enforcer e;
    // Adds "0" to "1000", one more than the limit, so only the oldest line, "0", is dropped.
    for (int i = 0; i < 1001; ++i) e.addStartupLog(QString::number(i));
    ASSERT_EQ(e.startupLogs().size(), 1000);
    EXPECT_EQ(e.startupLogs().first().message, QStringLiteral("1"));
    EXPECT_EQ(e.startupLogs().last().message, QStringLiteral("1000"));
}

TEST(Binary, UpdateAvailableNeedsAPathAndAStrictlyNewerRemoteBuild) {
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const QDateTime t1 = t0.addSecs(60);
    // Only the first row meets every condition. Equal times give false because the remote build
    // must be strictly newer, and a missing time on either side gives false as well.
    struct Case {
        const char *what;
        std::optional<QString> path;
        std::optional<QDateTime> remote, downloaded;
        bool expected;
    } cases[] = {
        {"newer remote", QStringLiteral("/b"), t1, t0, true},
        {"equal times", QStringLiteral("/b"), t0, t0, false},
        {"older remote", QStringLiteral("/b"), t0, t1, false},
        {"no remote", QStringLiteral("/b"), std::nullopt, t0, false},
        {"no download", QStringLiteral("/b"), t1, std::nullopt, false},
        {"no path", std::nullopt, t1, t0, false},
    };
    for (const Case &c : cases) {
        Ridovuvi r;
        // The metadata takes the downloaded time before the remote one, the reverse of the order
        // in Case. Both have the same type, so swapping them would compile unnoticed.
        BinaryPtr b = r.copyWith(r.metadata().copyWith(c.path, c.downloaded, c.remote, false));
        EXPECT_EQ(b->updateAvailable(), c.expected) << c.what;
    }
}

TEST(Sidechain, RegistryKeyLowerCasesTheNameExceptForTheAccord) {
    EXPECT_EQ(Ulvee().registryKey(), QStringLiteral("ulvee"));
    BinaryArgs renamed;
    renamed.name = QStringLiteral("Grenholt accord");
    // The key comes from the name given in the arguments, not from the class, and the space in it
    // is kept.
    EXPECT_EQ(Ulvee(renamed).registryKey(), QStringLiteral("grenholt accord"));
    EXPECT_EQ(Ridovuvi().registryKey(), QStringLiteral("ridovuvi"));
}

TEST(Sidechain, FromBinaryPicksTheClassByExactDisplayName) {
    Ridovuvi r;
    SidechainPtr s = Sidechain::fromBinary(r);
    EXPECT_EQ(s->className(), QStringLiteral("Ridovuvi"));
    EXPECT_EQ(&s->directories(), &r.directories());
    EXPECT_EQ(&s->metadata(), &r.metadata());
    EXPECT_TRUE(*s == r);

    EXPECT_EQ(Sidechain::fromBinary(Ulvee())->className(), QStringLiteral("Ulvee"));

    // The class follows the name, not the object's class.
    BinaryArgs asKalvo;
    asKalvo.name = QStringLiteral("Kalvo");
    // A Zerith object named "Kalvo" becomes the sidechain for that name, with slot 9.
    EXPECT_EQ(Sidechain::fromBinary(Zerith(asKalvo))->slot(), 9);

    BinaryArgs lower;
    // Differs from the known name only in case, and that is enough to be refused. The message
    // below still says "Ridovuvi", so it does not quote the display name.
    lower.name = QStringLiteral("ridovuvi");
    const struct {
        BinaryPtr binary;
        const char *message;
    } refused[] = {
        {std::make_shared<Ridovuvi>(lower), "Unknown sidechain binary type: Ridovuvi"},
        {std::make_shared<Enforcer>(), "Unknown sidechain binary type: Enforcer"},
    };
    for (const auto &c : refused) {
        try {
            Sidechain::fromBinary(*c.binary);
            ADD_FAILURE() << c.message;
        } catch (const std::exception &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(Sidechain, FromBinaryDropsBootArgsAndHash) {
    BinaryArgs a;
    a.port = 7004;
    a.downloadInfo = DownloadInfo{QStringLiteral("h")};
    Ridovuvi r(a);
    r.addBootArg(QStringLiteral("--headless"));
    SidechainPtr s = Sidechain::fromBinary(r);
    EXPECT_EQ(s->port(), 7004);
    // Unlike copyWith(), which keeps a sidechain's boot arguments, the conversion drops them along
    // with the download hash. The changed port 7004 is carried over.
    EXPECT_TRUE(s->extraBootArgs().isEmpty());
    EXPECT_FALSE(s->downloadInfo().hash.has_value());
    EXPECT_EQ(s->slot(), 4);
}

TEST(Binary, StartupPatternsMatchAnywhereInALine) {
    auto matches = [](const Binary &b, const QString &line) {
        for (const QRegularExpression &re : b.startupLogPatterns())
            if (re.match(line).hasMatch()) return true;
        // Reached when no pattern matches, and also for a binary that has no patterns at all.
        return false;
    };
    EXPECT_TRUE(matches(BitcoinCore(), QStringLiteral("2025-01-01T00:00Z Verification progress: 42%")));
    // The same progress text with a small "v" does not match, so the patterns take case into
    // account.
    EXPECT_FALSE(matches(BitcoinCore(), QStringLiteral("verification progress: 42%")));
    EXPECT_TRUE(matches(Enforcer(), QStringLiteral("INFO Connected to mainchain client network=signet blocks=12")));
    EXPECT_TRUE(Ridovuvi().startupLogPatterns().isEmpty());
}

} // namespace
