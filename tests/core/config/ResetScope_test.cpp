// Where a reset may delete: only clean absolute paths inside the folders of
// the executable or of this application, never "/", HOME or a folder that
// holds HOME, whatever the daemon gathered.
#include "core/paths/ResetScope.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {
TEST(ResetScopeTest, AllowsOnlyCleanPathsInsideAKnownFolder) {
    const QString home = QStringLiteral("/home/ann");
    const QStringList folders{QStringLiteral("/home/ann/.local/share/com.corvanth.ridovuvi"),
                              QStringLiteral("/home/ann/.drivechain/ridovuvi/")};
    struct Case {
        const char *path;
        bool allowed;
    };
    const Case cases[] = {
        {"/home/ann/.local/share/com.corvanth.ridovuvi", true},
        {"/home/ann/.local/share/com.corvanth.ridovuvi/wallet.json", true},
        {"/home/ann/.drivechain/ridovuvi/blocks", true},
        {"/home/ann/.local/share/com.corvanth.ridovuvi-other/x", false}, // a sibling sharing the prefix
        {"/home/ann/.local/share/com.corvanth.ridovuvi/../../x", false},
        {"/home/ann/.local/share/com.corvanth.ridovuvi/./x", false},
        {"/home/ann/.local/share/com.corvanth.ridovuvi//x", false},
        {"/home/ann/.local/share/com.corvanth.ridovuvi/x/", false},
        {"relative/wallet.json", false},
        {"", false},
        {"/", false},
        {"/home/ann", false},
        {"/home", false},
        {"/home/ann/Documents/taxes.pdf", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResetScope::allows(QString::fromUtf8(c.path), folders, home), c.allowed) << c.path;
}

TEST(ResetScopeTest, AFolderThatIsOrHoldsHomeIsNeverOneOfOurs) {
    EXPECT_TRUE(ResetScope::holdsHome("/", "/home/ann"));
    EXPECT_TRUE(ResetScope::holdsHome("/home", "/home/ann"));
    EXPECT_TRUE(ResetScope::holdsHome("/home/ann/", "/home/ann"));
    EXPECT_FALSE(ResetScope::holdsHome("/home/ann/.ridovuvi", "/home/ann"));
    EXPECT_FALSE(ResetScope::holdsHome("/home/anna", "/home/ann"));
    // An application folder that is HOME itself (a data folder set to it) is left out.
    EXPECT_EQ(ResetScope::appFolders("/home/ann", "/home/ann").contains("/home/ann"), false);
    EXPECT_TRUE(ResetScope::appFolders("relative", "/home/ann").isEmpty());
}
} // namespace
