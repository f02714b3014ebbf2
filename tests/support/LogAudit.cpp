/*
 * Searches log files for secrets and reports a line that holds one as a test failure.
 * expectNoSecretsInLogs() first collects the cookie tokens, then checks the log lines against the
 * seed words, the test passwords and those tokens. The cookie files must still exist when it runs,
 * because the tokens are read from them.
 */
#include "tests/support/LogAudit.h"
#include "tests/support/ProjectPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {
// The passwords the tests hand to the code under test.
const char *const kTestPasswords[] = {"hunter2", "s3cret", "quimbelt", "p4ss w0rd", "correct horse", "pa=ss==word"};

// Read from the source tree, not from the program's resource: a fault in
// what the program ships must not hide a phrase from this check.
const QSet<QString> &seedWords() {
    // Loaded once and kept for the run. If the file can't be opened the set stays empty, which the
    // size check in expectNoSecretsInLogs() turns into a failure.
    static const QSet<QString> words = [] {
        QSet<QString> out;
        QFile file(sourcePath(QStringLiteral("core/utils/assets/bip39/english.txt")));
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &w : file.readAll().split('\n'))
                if (!w.trimmed().isEmpty()) out.insert(QString::fromLatin1(w.trimmed()));
        return out;
    }();
    return words;
}

bool holdsSeedPhrase(const QString &line) {
    // Splits at whatever is not a letter or digit, so words parted by commas or quotes still count
    // as neighbours.
    static const QRegularExpression token(QStringLiteral("[\\p{L}\\p{N}]+"));
    int run = 0;
    for (auto it = token.globalMatch(line.toLower()); it.hasNext();) {
        // A token of one or two characters that starts with a digit leaves the run as it is, so
        // "1. word 2. word" counts as two in a row. Any other token outside the list resets the
        // run.
        const QString t = it.next().captured();
        if (seedWords().contains(t)) {
            if (++run >= 12) return true;
        } else if (!(t.size() <= 2 && t.front().isDigit())) {
            run = 0;
        }
    }
    return false;
}

QStringList cookieTokens(const QString &folder) {
    QStringList out;
    // The Hidden filter is needed because the file name starts with a dot.
    QDirIterator it(folder, {QStringLiteral(".auth.cookie")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString token = QString::fromUtf8(f.readAll()).trimmed();
        // An empty token would be found in every line, and a very short one in ordinary text.
        if (token.size() >= 16) out << token;
    }
    return out;
}
} // namespace

void expectNoSecretsInLogs(const QString &folder) {
    if (folder.isEmpty()) return;
    // With an incomplete list, holdsSeedPhrase() could miss a phrase and the check would pass for
    // the wrong reason.
    ASSERT_EQ(seedWords().size(), 2048) << "the BIP-39 list in the source tree";
    const QStringList tokens = cookieTokens(folder);
    QDirIterator it(folder, {QStringLiteral("debug.log")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        int number = 0;
        for (const QByteArray &bytes : f.readAll().split('\n')) {
            ++number;
            const QString line = QString::fromUtf8(bytes);
            // Keeps the last kind that matched, so a line with both a password and a token is
            // reported once, as the token.
            QString found;
            if (holdsSeedPhrase(line)) found = QStringLiteral("a seed phrase");
            for (const char *password : kTestPasswords)
                if (line.contains(QLatin1String(password))) found = QStringLiteral("a password");
            for (const QString &token : tokens)
                if (line.contains(token)) found = QStringLiteral("the auth token");
            if (!found.isEmpty())
                ADD_FAILURE() << found.toStdString() << " in " << path.toStdString() << ":" << number << ": "
                              << line.left(300).toStdString();
        }
    }
}
