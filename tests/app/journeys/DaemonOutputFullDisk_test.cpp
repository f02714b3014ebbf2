// The program keeps the output of the daemon it starts in its logs folder.
// A disk that fills up cuts a line of it short; once there is space again
// the next line starts a line of its own instead of continuing the fragment.
#include "tests/support/program/StartedProgram.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

QString readAllText(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

TEST(DaemonOutputJourney, ALineTheDiskCutsShortIsEndedBeforeTheDaemonsNextLine) {
    // No blocks of its own: nothing else of the daemon's writes meets the full disk.
    StartedProgram program({.daemon = StartedProgram::Daemon::bootedByProgram,
                            .standinArgs = {QStringLiteral("--block-interval-ms"), QStringLiteral("0")}});
    program.prepareDaemonState([](StandinDaemon &daemon) {
        daemon.post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
    });
    ASSERT_TRUE(program.openHome(StartedProgram::kSmallWindow));
    StandinDaemon &daemon = program.daemon();
    const QString output = program.instance().dataDir() + QStringLiteral("/logs/craveld.stdout.log");
    ASSERT_TRUE(readAllText(output).contains(QStringLiteral("listening 127.0.0.1:")));

    // A refused control request is one line on the daemon's stdout.
    const QString line = QStringLiteral("craveld: control POST /state/binaries/start failed: ");
    const auto refused = [&] {
        EXPECT_THROW(daemon.post(QStringLiteral("/state/binaries/start"), Json{{"name", "nosuch"}}),
                     std::runtime_error);
    };
    daemon.post(QStringLiteral("/faults/disk"), Json{{"freeBytes", 20}});
    refused();
    daemon.post(QStringLiteral("/faults/disk"), Json::object());
    refused();

    const QString text = readAllText(output);
    EXPECT_TRUE(text.contains(QLatin1Char('\n') + line.left(20) + QLatin1Char('\n') + line))
        << "the cut line, ended, then the next one whole:\n"
        << text.toStdString();
    for (const QString &l : text.split(QLatin1Char('\n')))
        EXPECT_LE(l.count(QStringLiteral("craveld:")), 1) << "one line continues another: " << l.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
}

} // namespace
