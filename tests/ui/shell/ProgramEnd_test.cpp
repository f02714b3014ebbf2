// The end of the program leaves without another turn of the event loop: the
// settings a person changed just before are on disk by then.
#include "core/settings/KeyValueStore.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/MemoryTempDir.h"
#include "tests/support/StoredSettings.h"
#include "ui/shell/Shutdown.h"

#include <gtest/gtest.h>

TEST(ProgramEnd, SettingsChangedJustBeforeTheEndAreOnDiskWhenTheProcessGoes) {
    MemoryTempDir dir;
    auto store = KeyValueStore::create(dir.path());
    std::optional<std::string> theme, font;
    Shutdown::setExitProcess([&](int) {
        theme = storedText(dir.path(), "theme");
        font = storedText(dir.path(), "font");
    });
    auto first = store->setString(QStringLiteral("theme"), QStringLiteral("dark"));
    auto second = store->setString(QStringLiteral("theme"), QStringLiteral("light"));
    auto third = store->setString(QStringLiteral("font"), QStringLiteral("ibmMono"));
    Shutdown::exitProcess(0);
    Shutdown::resetForTests();
    EXPECT_EQ(theme, "light");
    EXPECT_EQ(font, "ibmMono");
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    awaitTask(std::move(third));
}
