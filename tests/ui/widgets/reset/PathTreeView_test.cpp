// The path tree as a user sees it: the lines, the folding, and folders read
// only when unfolded, without holding up the window.
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitKeyboard.h"
#include "ui/widgets/reset/PathTreeModel.h"
#include "ui/widgets/reset/PathTreeView.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// The expected rows are built from the model's own connector constants; only the indent below a
// last sibling is spelled out in the tests, as four spaces for each level.
const QString kLast = PathTreeModel::kLastConnector;
const QString kMid = PathTreeModel::kConnector;
const QString kBar = PathTreeModel::kIndent;

// QFile::open does not create missing folders, so the parent path is made first. The ASSERT leaves
// only this helper: the test is marked failed but its next line still runs.
void touch(const QString &path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QStringList texts(const PathTreeModel &m) {
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i) out.append(m.rowText(i));
    return out;
}

// The prefix of the rows below the temporary folder's last component.
QString prefixOf(const PathTreeModel &m, const QString &path) {
    return m.data(m.index(m.rowOf(path)), PathTreeModel::PrefixRole).toString();
}

// Each test gets a new fixture and so its own temporary folder, which is removed with its contents
// when the fixture is destroyed.
class PathTreeTest : public ::testing::Test {
protected:
    QString at(const QString &rel) const { return QDir(dir.path()).filePath(rel); }
    QTemporaryDir dir;
};

TEST_F(PathTreeTest, DrawsTheFiveRowExampleAndUnfoldsTheFolderOnAClick) {
    touch(at("a/c/x"));
    touch(at("a/c/y"));
    const QString file = at("a/b/file.txt");
    const QString folder = at("a/c");
    auto window = keyboardWindow(600, 300);
    // The layout hands the view to the window as its parent, so the window deletes it.
    auto *view = new PathTreeView({file, folder});
    (new QVBoxLayout(window.get()))->addWidget(view);
    QCoreApplication::processEvents();
    const PathTreeModel &m = *view->treeModel();

    // The root component comes first, as the path it is ("/", not "//").
    EXPECT_EQ(m.rowText(0), kLast + "/");
    const QString p = prefixOf(m, at("a"));
    // All later row numbers count from here, because the number of rows above "a" depends on where
    // the temporary folder lies.
    const int a = m.rowOf(at("a"));
    ASSERT_GE(a, 0);
    struct Line {
        QString prefix, connector, name;
    };
    // "a/" is a last sibling, so the rows below it gain four spaces. "b/" has "c/" after it, so
    // file.txt gains the bar instead. "b/" is open without a click, being an ancestor of a given
    // path.
    const Line want[] = {
        {p, kLast, "a/"},
        {p + "    ", kMid, "b/"},
        {p + "    " + kBar, kLast, "file.txt"},
        {p + "    ", kLast, "c/"},
    };
    // The four rows are a/, b/, file.txt and the folded c/. A wrong count must stop the test
    // before the loop reads rows by number.
    ASSERT_EQ(m.rowCount(), a + 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.rowText(a + i), want[i].prefix + want[i].connector + want[i].name) << i;
    EXPECT_FALSE(m.isExpanded(a + 3)) << "the given folder starts folded";
    EXPECT_TRUE(m.isTappable(a + 3));
    EXPECT_FALSE(m.isTappable(a + 2)) << "a file has no action";

    // With "a" just below the root its folder's children are drawn twelve
    // spaces in; here "a" lies deeper, so the prefix is counted from its own.
    const QRect row5 = view->visualRect(m.index(a + 3));
    QTest::mouseMove(view->viewport(), row5.center());
    EXPECT_EQ(view->hoveredRow(), a + 3);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(view->viewport(), view->visualRect(m.index(a + 2)).center());
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row5.center());
    // The row that says a folder is being read also counts, so the wait asks for the final count
    // (four rows plus x and y) and for that text to be gone.
    ASSERT_TRUE(pollUntil([&] { return m.rowCount() == a + 6 && !m.rowText(a + 4).contains("Reading"); }));
    // Eight spaces: four below the last sibling "a/" and four below the last sibling "c/".
    EXPECT_EQ(m.rowText(a + 4), p + QString(8, ' ') + kMid + "x");
    EXPECT_EQ(m.rowText(a + 5), p + QString(8, ' ') + kLast + "y");

    // Folding again hides them; the rows above never moved.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row5.center());
    // Folding needs no reading, so the count is right without polling.
    EXPECT_EQ(m.rowCount(), a + 4);
}

TEST_F(PathTreeTest, MissingPathsUnreadableFoldersSharedAncestorsAndLinks) {
    touch(at("shared/one"));
    touch(at("shared/two"));
    touch(at("target/inside"));
    // The link points to a folder that has an entry; if it were followed, the row would end in a
    // slash and be tappable.
    ASSERT_TRUE(QFile::link(at("target"), at("shared/link")));
    QDir().mkpath(at("empty"));
    const QStringList paths{at("missing"), at("shared/one"), at("shared/two"), at("shared/link"), at("empty")};
    PathTreeView view(paths);
    const PathTreeModel &m = *view.treeModel();

    // The connector is the middle one because another row of the same folder follows.
    EXPECT_TRUE(m.rowText(m.rowOf(at("missing"))).endsWith(kMid + "missing")) << "a plain leaf, no slash";
    EXPECT_EQ(texts(m).filter("shared/").size(), 1) << "two files of one folder share its row";
    EXPECT_TRUE(m.rowText(m.rowOf(at("shared/link"))).endsWith("link")) << "a link is not followed";
    EXPECT_FALSE(m.isTappable(m.rowOf(at("shared/link"))));
    const int empty = m.rowOf(at("empty"));
    EXPECT_TRUE(m.rowText(empty).endsWith("empty/"));
    EXPECT_FALSE(m.isTappable(empty)) << "a folder without entries has no action";

    // Root reads folders whatever their permission bits say, so this part would fail for that
    // user.
    if (::geteuid() != 0) {
        QDir().mkpath(at("locked/inner"));
        // Without the read bit the listing fails. The folder does hold "inner", so the missing
        // action comes from the permissions and not from emptiness.
        QFile::setPermissions(at("locked"), QFileDevice::WriteOwner);
        PathTreeView locked({at("locked")});
        const int row = locked.treeModel()->rowOf(at("locked"));
        EXPECT_TRUE(locked.treeModel()->rowText(row).endsWith("locked/"));
        EXPECT_FALSE(locked.treeModel()->isTappable(row)) << "an unreadable folder has no children";
        // Permissions are given back so that the temporary folder can be removed with everything
        // in it.
        QFile::setPermissions(at("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(PathTreeTest, AFolderThatVanishedBeforeItIsUnfoldedEndsWithoutChildren) {
    touch(at("gone/file"));
    PathTreeView view({at("gone")});
    PathTreeModel &m = *view.treeModel();
    const int row = m.rowOf(at("gone"));
    ASSERT_TRUE(m.isTappable(row));
    // The folder goes only after the model has found it tappable, so the unfolding below meets a
    // path that no longer exists.
    ASSERT_TRUE(QDir(at("gone")).removeRecursively());
    m.toggleRow(row);
    ASSERT_TRUE(pollUntil([&] { return m.readsRunning() == 0; }));
    // The folder is the last row, so row + 1 means that neither a child nor a reading row is left.
    EXPECT_EQ(m.rowCount(), row + 1);
    EXPECT_TRUE(m.rowText(row).endsWith("gone/"));
    EXPECT_FALSE(m.isTappable(row));
}

TEST_F(PathTreeTest, ALargeFolderShowsItsFirstThousandEntriesByNameAndOneMoreRow) {
    QDir().mkpath(at("big"));
    // Four padded digits make the order by name equal the order by number, f0000 to f1499.
    for (int i = 0; i < 1500; ++i) touch(at(QStringLiteral("big/f%1").arg(i, 4, 10, QLatin1Char('0'))));
    // With "sub" inside, d0000 is not empty and can be tappable.
    QDir().mkpath(at("big/d0000/sub"));
    PathTreeView view({at("big")});
    PathTreeModel &m = *view.treeModel();
    const int row = m.rowOf(at("big"));
    m.toggleRow(row);
    EXPECT_TRUE(m.rowText(row + 1).endsWith(PathTreeModel::kReadingText)) << "the listing runs on later turns";
    ASSERT_TRUE(pollUntil([&] { return m.readsRunning() == 0; }));
    // The rows up to and including "big", then 1000 of the 1501 entries, then the row that stands
    // for the rest.
    ASSERT_EQ(m.rowCount(), row + 1 + 1000 + 1);
    EXPECT_TRUE(m.rowText(row + 1).endsWith(kMid + "d0000/")) << "folders sort with the files by name";
    EXPECT_TRUE(m.isTappable(row + 1));
    EXPECT_FALSE(m.isExpanded(row + 1)) << "a folder found inside starts folded";
    EXPECT_TRUE(m.rowText(row + 2).endsWith(kMid + "f0000"));
    // d0000 takes the first place, so f0000 is at row + 2 and the thousandth entry, at row + 1000,
    // is f0998.
    EXPECT_TRUE(m.rowText(row + 1000).endsWith(kMid + "f0998"));
    EXPECT_TRUE(m.rowText(row + 1001).endsWith(kLast + PathTreeModel::kMoreText));
}

TEST_F(PathTreeTest, TheRootOfTheFileSystemDrawsAtOnceAndIsReadWhileTheLoopRuns) {
    PathTreeView view({QStringLiteral("/")});
    PathTreeModel &m = *view.treeModel();
    ASSERT_EQ(m.rowCount(), 1) << "nothing below the given folder is read before drawing";
    EXPECT_EQ(m.rowText(0), kLast + "/");
    ASSERT_TRUE(m.isTappable(0));

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // A timer with interval 0 fires whenever the event loop gets a turn, so ticks stays 0 if the
    // read blocks the loop from start to end.
    ticker.start(0);
    m.toggleRow(0);
    // Checked before the event loop runs again: the reading row must be there as soon as toggleRow
    // returns.
    EXPECT_EQ(m.rowText(1), "    " + kLast + PathTreeModel::kReadingText);
    ASSERT_TRUE(pollUntil([&] { return m.readsRunning() == 0; }));
    EXPECT_GT(ticks, 0);
    EXPECT_GE(m.rowOf(QStringLiteral("/usr")), 1);
    EXPECT_FALSE(m.isExpanded(m.rowOf(QStringLiteral("/usr")))) << "read one level at a time";
}

TEST_F(PathTreeTest, FoldsFromTheKeyboardAndNamesRowsForScreenReaders) {
    touch(at("k/one"));
    auto window = keyboardWindow(600, 300);
    auto *view = new PathTreeView({at("k")});
    (new QVBoxLayout(window.get()))->addWidget(view);
    focusOn(view);
    const PathTreeModel &m = *view->treeModel();
    const int row = m.rowOf(at("k"));
    view->setCurrentIndex(m.index(row));
    EXPECT_EQ(m.data(m.index(row), Qt::AccessibleTextRole).toString(), at("k") + ", folder, collapsed");
    pressKey(Qt::Key_Right);
    // The reading row alone already makes row + 2 rows, so the wait also asks for the entry's
    // name.
    ASSERT_TRUE(pollUntil([&] { return m.rowCount() == row + 2 && m.rowText(row + 1).endsWith("one"); }));
    EXPECT_EQ(m.data(m.index(row), Qt::AccessibleTextRole).toString(), at("k") + ", folder, expanded");
    pressKey(Qt::Key_Space);
    EXPECT_EQ(m.rowCount(), row + 1);
    pressKey(Qt::Key_Return);
    // One more row is right at once, whether it is the entry or a reading row, so nothing is
    // polled here.
    EXPECT_EQ(m.rowCount(), row + 2);
    pressKey(Qt::Key_Left);
    EXPECT_EQ(m.rowCount(), row + 1);
}
} // namespace
