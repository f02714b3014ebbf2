/*
 * Writes a debug log into a temporary folder and runs the secret check over that folder, rewriting
 * the log for each case. A redacted line and an eleven-word run must pass, while a seed phrase, a
 * password and a bearer token must each make the check report a test failure.
 */
#include "tests/support/LogAudit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {
void write(const QString &path, const QByteArray &text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}
} // namespace

// The check every test folder passes before it goes must itself find what it looks for.
TEST(LogAudit, FindsPhrasesPasswordsAndTokensInEveryDebugLogBelowAFolder) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("share/app/debug.log"));
    write(log, "[frontend]      level=info msg=\"restored 12 words: [redacted]\"\n");
    expectNoSecretsInLogs(dir.path());

    const struct {
        QByteArray line;
        const char *finding;
    } cases[] = {
        {"msg=\"1. legal 2. winner 3. thank year wave sausage worth useful legal winner thank yellow\"",
         "a seed phrase in"},
        {"msg=\"rpcpassword=hunter2\"", "a password in"},
        {"msg=\"Bearer 0123456789abcdef0123456789abcdef\"", "the auth token in"},
    };
    // This cookie holds the same 32 hex digits that the third case logs after "Bearer".
    write(dir.filePath(QStringLiteral("share/dorvane/.auth.cookie")), "0123456789abcdef0123456789abcdef");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.finding);
        write(log, "first line\n" + c.line + "\n");
        // The macro catches the failure the check raises, so the test goes on only if exactly one
        // was reported and its text contains the expected finding.
        EXPECT_NONFATAL_FAILURE(expectNoSecretsInLogs(dir.path()), c.finding);
    }
    // Eleven list words are no phrase.
    write(log, "legal winner thank year wave sausage worth useful legal winner thank\n");
    expectNoSecretsInLogs(dir.path());
}
