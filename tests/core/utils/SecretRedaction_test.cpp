#include "core/utils/SecretRedaction.h"

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
struct TextCase {
    const char *in;
    const char *out;
};
} // namespace

TEST(SecretRedactionTest, HidesSecretValuesInText) {
    const TextCase cases[] = {
        {"rpcpassword=hunter2", "rpcpassword=[redacted]"},
        {"connecting with rpcuser=alice rpcpassword=hunter2 to node",
         "connecting with rpcuser=alice rpcpassword=[redacted] to node"},
        {R"({"password": "p4ss w0rd", "user": "bob"})", R"({"password": "[redacted]", "user": "bob"})"},
        {"wallet_passphrase: 'correct horse'", "wallet_passphrase: '[redacted]'"},
        {"mnemonic: abandon ability able about above\nnext line", "mnemonic: [redacted]\nnext line"},
        {"seed-phrase = zoo zoo zoo wrong", "seed-phrase = [redacted]"},
        {"auth_token=abc.def rest", "auth_token=[redacted] rest"},
        {"xprv: xprv9s21ZrQH143K", "xprv: [redacted]"},
        // Names that only look alike stay.
        {"seednode=1.2.3.4 passthrough=yes", "seednode=1.2.3.4 passthrough=yes"},
        {"token invalid", "token invalid"},
        {"[unauthenticated] token invalid", "[unauthenticated] token invalid"},
        // Credentials written as a header or in prose.
        {"[internal] request failed: Authorization: Bearer 3f9a0c1d2e3f4a5b6c7d",
         "[internal] request failed: Authorization: Bearer [redacted]"},
        {"header authorization=Basic dXNlcjpwYXNz sent", "header authorization=Basic [redacted] sent"},
        {"bearer abc.DEF-123_x", "bearer [redacted]"},
        {"retrying with token 3f9a0c1d2e3f4a5b, then giving up", "retrying with token [redacted], then giving up"},
        {"the token abcdefghijklmnopqrstuv leaked", "the token [redacted] leaked"},
        {"reading token from the cookie", "reading token from the cookie"},
        {"tokens are counted", "tokens are counted"},
        {"height: 1500 at 12:30:00", "height: 1500 at 12:30:00"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(redactSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
        // The log hides secrets again in what callers hid already: no change then.
        EXPECT_EQ(redactSecrets(QString::fromUtf8(c.out)), QString::fromUtf8(c.out)) << c.out;
    }
}

// The daemon's token, once read, is hidden wherever a text quotes it, even
// without a word in front that names it.
TEST(SecretRedactionTest, HidesRememberedValuesWhereverTheyStand) {
    forgetSecretValuesForTest();
    const QString token = QStringLiteral("9b1deb4d3b7d4bad9bdd2b0d7b3dcb6d");
    EXPECT_EQ(redactSecrets(QStringLiteral("echo: ") + token), QStringLiteral("echo: ") + token) << "not known yet";
    rememberSecretValue(QStringLiteral("  ") + token + QStringLiteral("\n"));
    rememberSecretValue(QStringLiteral("short")); // too short to hide: would blank ordinary words
    EXPECT_EQ(redactSecrets(QStringLiteral("echo: %1;x=%1").arg(token)),
              QStringLiteral("echo: [redacted];x=[redacted]"));
    EXPECT_EQ(redactSecrets(QStringLiteral("a short word")), QStringLiteral("a short word"));
    // A daemon that echoes it upper-cased or mixed.
    EXPECT_EQ(redactSecrets(QStringLiteral("bad: ") + token.toUpper()), QStringLiteral("bad: [redacted]"));
    EXPECT_EQ(redactSecrets(QStringLiteral("bad: 9B1deb4D3b7d4bad9bdd2b0d7b3dcb6D")),
              QStringLiteral("bad: [redacted]"));
    forgetSecretValuesForTest();
}

// A password the program holds is hidden while it is held, in any case and
// however the text quotes it; after the hold it is an ordinary word again.
TEST(SecretRedactionTest, APasswordIsHiddenExactlyWhileItIsHeld) {
    const QString line = QStringLiteral("unlock failed for password hunter22 (HUNTER22)");
    {
        SecretHold hold(QStringLiteral("hunter22"));
        EXPECT_EQ(redactSecrets(line), QStringLiteral("unlock failed for password [redacted] ([redacted])"));
        {
            SecretHold same(QStringLiteral("hunter22"));
            SecretHold moved = std::move(same);
        }
        EXPECT_EQ(redactSecrets(line), QStringLiteral("unlock failed for password [redacted] ([redacted])"))
            << "a second hold of the same value ending leaves the first";
        SecretHold tiny(QStringLiteral("abc"));
        EXPECT_EQ(redactSecrets(QStringLiteral("abc def")), QStringLiteral("abc def")) << "too short to hide";
    }
    EXPECT_EQ(redactSecrets(line), line);
}

TEST(SecretRedactionTest, TypedTextIsHiddenWhereItStandsAsAWordAndNeverPartOfOne) {
    const struct {
        const char *typed;
        const char *text;
        const char *shown;
    } cases[] = {
        {"Zq7", "unlock failed for password zq7 (as typed: Zq7)",
         "unlock failed for password [redacted] (as typed: [redacted])"},
        {"a", "bad password: a", "bad password: [redacted]"},
        {"wrong-secret", "password=wrong-secret.", "password=[redacted]."},
        // Hiding part of a word tells how the typed text begins.
        {"wron", "Wrong password", "Wrong password"},
        {"wrong", "wrongful attempt", "wrongful attempt"},
        {"", "nothing typed", "nothing typed"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(hideTypedText(QString::fromUtf8(c.text), QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown))
            << c.typed;
    }
}

TEST(SecretRedactionTest, HidesSecretArgumentsInBothForms) {
    const QStringList in = {QStringLiteral("--binary=ridovuvi"),  QStringLiteral("-rpcpassword=hunter2"),
                            QStringLiteral("--wallet-password"),  QStringLiteral("s3cret"),
                            QStringLiteral("--mnemonic"),         QStringLiteral("--force-backend"),
                            QStringLiteral("--seednode=1.2.3.4"), QStringLiteral("user:rpcauth=alice:xyz")};
    const QStringList expected = {QStringLiteral("--binary=ridovuvi"),  QStringLiteral("-rpcpassword=[redacted]"),
                                  QStringLiteral("--wallet-password"),  QStringLiteral("[redacted]"),
                                  QStringLiteral("--mnemonic"),         QStringLiteral("--force-backend"),
                                  QStringLiteral("--seednode=1.2.3.4"), QStringLiteral("user:rpcauth=[redacted]")};
    EXPECT_EQ(redactArguments(in), expected);
}

namespace {
// A BIP-39 test vector (24 words) and its first 12.
const char *const kPhrase24 = "void come effort suffer camp survey warrior heavy shoot primary clutch crush "
                              "open amazing screen patrol group space point ten exist slush involve unfold";
const char *const kPhrase12 = "legal winner thank year wave sausage worth useful legal winner thank yellow";
} // namespace

TEST(SecretRedactionTest, TheShippedWordListIsTheBip39EnglishList) {
    QFile file(QStringLiteral(":/bip39/english.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_EQ(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex(),
              QByteArray("2f5eed53a4727b4bf8880d8f3f199efc90e58503646d9ff8eff3a2ed3b24dbda"));
    const QList<QByteArray> words = text.trimmed().split('\n');
    ASSERT_EQ(words.size(), 2048);
    EXPECT_EQ(words.first(), "abandon");
    EXPECT_EQ(words.last(), "zoo");
    EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
    EXPECT_EQ(seedWordCount(), 2048);
}

// Twelve or more list words in a row are a seed phrase wherever they stand.
TEST(SecretRedactionTest, HidesABareSeedPhraseWhereverItStands) {
    const QString p12 = QString::fromLatin1(kPhrase12);
    const QString p24 = QString::fromLatin1(kPhrase24);
    QStringList numbered;
    const QStringList words = p12.split(QLatin1Char(' '));
    for (int i = 0; i < words.size(); ++i) numbered << QStringLiteral("%1. %2").arg(i + 1).arg(words[i]);
    QStringList quoted;
    for (const QString &w : words) quoted << QLatin1Char('"') + w + QLatin1Char('"');
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("restored wallet from ") + p12 + QStringLiteral(" at startup"),
         QStringLiteral("restored wallet from [redacted] at startup")},
        {QStringLiteral(R"({"id":7,"msg":")") + p24 + QStringLiteral(R"(","ok":true})"),
         QStringLiteral(R"({"id":7,"msg":"[redacted]","ok":true})")},
        {QStringLiteral("2024-05-01T10:00:00Z ") + p24, QStringLiteral("2024-05-01T10:00:00Z [redacted]")},
        {QStringLiteral("[") + quoted.join(QStringLiteral(",\n  ")) + QStringLiteral("]"),
         QStringLiteral(R"(["[redacted]"])")},
        {numbered.join(QLatin1Char('\n')), QStringLiteral("1. [redacted]")},
        {p12.toUpper(), QStringLiteral("[redacted]")},
        {p12 + QStringLiteral(" ---------- ") + p12, QStringLiteral("[redacted] ---------- [redacted]")},
        // Not a phrase: eleven words, a foreign word in the run, prose.
        {words.mid(0, 11).join(QLatin1Char(' ')), words.mid(0, 11).join(QLatin1Char(' '))},
        {words.mid(0, 6).join(QLatin1Char(' ')) + QStringLiteral(" wallets ") + words.mid(6).join(QLatin1Char(' ')),
         words.mid(0, 6).join(QLatin1Char(' ')) + QStringLiteral(" wallets ") + words.mid(6).join(QLatin1Char(' '))},
        {QStringLiteral("The orchestrator could not start the enforcer because the node was still syncing its "
                        "blocks after a long time away, so we wait and try again later."),
         QStringLiteral("The orchestrator could not start the enforcer because the node was still syncing its "
                        "blocks after a long time away, so we wait and try again later.")},
        {QStringLiteral("abandonment abandon"), QStringLiteral("abandonment abandon")},
    };
    for (const Case &c : cases) EXPECT_EQ(redactSecrets(c.in), c.out) << c.in.toStdString();
}

TEST(SecretRedactionTest, APhraseAtTheEndOfAMegabyteLineIsHidden) {
    const QString line = QString(1'000'000, QLatin1Char('x')) + QStringLiteral(" ## ") + QString::fromLatin1(kPhrase24);
    const QString out = redactSecrets(line);
    EXPECT_TRUE(out.endsWith(QStringLiteral(" ## [redacted]")));
    EXPECT_FALSE(out.contains(QStringLiteral("unfold")));
}
