// Runs the chains configuration's migrations over and over, as starts of the
// program would:
//   chains_migrator <folder> <assets folder> [stopStep stopWrite]
//   chains_migrator <folder> <assets folder> --kills N
// Each round puts the file back at its seed (version 1) and migrates it with
// the migrations below <assets folder>. Prints "migrating" when the first
// round starts. With stopStep ("written", "flushed" or "renamed"), write
// number stopWrite (from 0) of the migrations stops at that step, prints
// "stopped" and waits there to be killed. With --kills, N writers (forked,
// which costs far less than starting a program) migrate one after another,
// each killed with SIGKILL at a random moment; then it prints
// "left <k> of <N>": how many kills left a file beside the configuration.
#include "core/config/ChainsConfigProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::string g_stopStep;
int g_stopWrite = -1;
int g_writesAtStep = 0;

void stopAtStep(const char *step) {
    if (g_stopStep != step || g_writesAtStep++ != g_stopWrite) return;
    std::printf("stopped\n");
    std::fflush(stdout);
    for (;;) pause();
}

// The seed back in place through a file of our own (".seed-staging"), so that
// no temporary file of the writer under test comes from these resets.
bool resetToSeed(const QString &folder, const QString &assets) {
    const QString staging = QDir(folder).filePath(QStringLiteral(".seed-staging"));
    QFile::remove(staging);
    if (!QFile::copy(QDir(assets).filePath(QStringLiteral("chains_config.json")), staging)) return false;
    return ::rename(QFile::encodeName(staging).constData(),
                    QFile::encodeName(QDir(folder).filePath(QStringLiteral("chains_config.json"))).constData()) == 0;
}

QCoro::Task<void> run(QString folder, QString assets) {
    // Nothing on the console: a pipe nobody reads would stop us mid-round.
    auto silent = std::make_shared<Logger>(std::vector<std::unique_ptr<LogOutput>>{});
    std::printf("migrating\n");
    std::fflush(stdout);
    for (;;) {
        if (!resetToSeed(folder, assets)) {
            std::fprintf(stderr, "chains_migrator: cannot reset the file\n");
            QCoreApplication::exit(1);
            co_return;
        }
        co_await ChainsConfigProvider::create(folder, false, ChainsConfigAssets(assets), silent);
    }
}

// Files beside the configuration that no finished write leaves.
int strays(const QString &folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(QStringLiteral("chains_config.json"));
    names.removeAll(QStringLiteral("chains_config.json.bak"));
    names.removeAll(QStringLiteral(".seed-staging"));
    return int(names.size());
}

int killRounds(const QString &folder, const QString &assets, int kills) {
    // Everything a round reads is in place before the first fork.
    if (!resetToSeed(folder, assets)) return 1;
    int left = 0;
    for (int i = 0; i < kills; ++i) {
        const pid_t writer = ::fork();
        if (writer < 0) return 1;
        if (writer == 0) {
            // The coroutine runs to its end at once: nothing in a round waits.
            detach(run(folder, assets));
            ::_exit(1);
        }
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(2'000, 100'000)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        if (strays(folder) > 0) ++left;
    }
    std::printf("left %d of %d\n", left, kills);
    return 0;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: chains_migrator <folder> <assets folder> [stopStep stopWrite]\n");
        return 2;
    }
    // No folder watch per round.
    Environment::overrideInTest(true);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString assets = QString::fromLocal8Bit(argv[2]);
    if (argc > 4 && std::string(argv[3]) == "--kills") return killRounds(folder, assets, std::atoi(argv[4]));
    if (argc > 4) {
        g_stopStep = argv[3];
        g_stopWrite = QString::fromLatin1(argv[4]).toInt();
        setChainsConfigWriteStepHook(stopAtStep);
    }
    QTimer::singleShot(0, &app, [=] { detach(run(folder, assets)); });
    return app.exec();
}
