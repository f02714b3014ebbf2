// The time the daemon reports for a sidechain's executable on disk is what
// the chain settings dialog shows as "Installed at". The program's own look
// for the file (run when the program starts, again when it takes over a
// running daemon, and every 300 s) finds no copy below its folder where the
// daemon keeps the executable elsewhere: what the daemon told stays.
#include "tests/support/program/StartedProgram.h"

#include "core/providers/binaries/BinaryProvider.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using Json = StandinDaemon::Json;

std::optional<QDateTime> installedAt() {
    for (const BinaryPtr &b : locator().get<BinaryProvider>()->binaries())
        if (b->type() == orchestrator::v1::BINARY_TYPE_RIDOVUVI) return b->metadata().downloadedTimestamp;
    return std::nullopt;
}

TEST(InstalledAtJourney, TheDaemonsInstallTimeOutlivesTheProgramsOwnLookForTheFile) {
    StartedProgram program;
    program.startDaemon().post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
    ASSERT_TRUE(program.openHome(QSize(1300, 800)));
    ASSERT_TRUE(program.waitForStack()) << program.logTail().toStdString();
    ASSERT_TRUE(program.waitFor([] { return installedAt().has_value(); })) << "the daemon's rows give the time";
    const QDateTime told = *installedAt();
    for (int run = 0; run < 2; ++run) {
        awaitTask(locator().get<BinaryProvider>()->refreshMetadata(), 30000);
        EXPECT_EQ(installedAt(), told) << "after refresh " << run;
    }
}

} // namespace
