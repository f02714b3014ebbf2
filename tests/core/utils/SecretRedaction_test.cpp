#include "core/utils/SecretRedaction.h"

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
        {"connecting with rpcuser=alice rpcpassword=hunter2 to node", "connecting with rpcuser=alice rpcpassword=[redacted] to node"},
        {R"({"password": "p4ss w0rd", "user": "bob"})", R"({"password": "[redacted]", "user": "bob"})"},
        {"wallet_passphrase: 'correct horse'", "wallet_passphrase: '[redacted]'"},
        {"mnemonic: abandon ability able about above\nnext line", "mnemonic: [redacted]\nnext line"},
        {"seed-phrase = zoo zoo zoo wrong", "seed-phrase = [redacted]"},
        {"auth_token=abc.def rest", "auth_token=[redacted] rest"},
        {"xprv: xprv9s21ZrQH143K", "xprv: [redacted]"},
        // Names that only look alike stay.
        {"seednode=1.2.3.4 passthrough=yes", "seednode=1.2.3.4 passthrough=yes"},
        {"token invalid", "token invalid"},
        {"height: 1500 at 12:30:00", "height: 1500 at 12:30:00"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(redactSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(SecretRedactionTest, HidesSecretArgumentsInBothForms) {
    const QStringList in = {QStringLiteral("--binary=ridovuvi"), QStringLiteral("-rpcpassword=hunter2"),
                            QStringLiteral("--wallet-password"), QStringLiteral("s3cret"),
                            QStringLiteral("--mnemonic"),        QStringLiteral("--force-backend"),
                            QStringLiteral("--seednode=1.2.3.4"), QStringLiteral("user:rpcauth=alice:xyz")};
    const QStringList expected = {QStringLiteral("--binary=ridovuvi"), QStringLiteral("-rpcpassword=[redacted]"),
                                  QStringLiteral("--wallet-password"), QStringLiteral("[redacted]"),
                                  QStringLiteral("--mnemonic"),        QStringLiteral("--force-backend"),
                                  QStringLiteral("--seednode=1.2.3.4"), QStringLiteral("user:rpcauth=[redacted]")};
    EXPECT_EQ(redactArguments(in), expected);
}
