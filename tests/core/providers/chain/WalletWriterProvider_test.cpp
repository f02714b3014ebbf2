#include "core/providers/chain/WalletWriterProvider.h"

#include "core/providers/chain/WalletReaderProvider.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DebugLogFile.h"

using Level = Logger::Level;

namespace {

class WalletWriterTest : public StandinProviderTest {
protected:
    void SetUp() override {
        StandinProviderTest::SetUp();
        // The shared log file, as the program writes it.
        locator().unregister<Logger>();
        debugLog.registerInLocator();
        // The reader is registered before the writer is built: the constructor takes just the
        // directory, yet the reader's changes are expected to come out of the writer.
        reader = std::make_shared<WalletReaderProvider>();
        locator().registerSingleton(reader);
        writer = std::make_shared<WalletWriterProvider>(instance.dorvaneDir());
        awaitTask(writer->init());
    }
    void TearDown() override {
        writer->dispose();
        reader->dispose();
        StandinProviderTest::TearDown();
    }
    // Wallet service calls in order of arrival. The part after the slash is kept, so
    // walletmanager.v1.WalletManagerService/GenerateWallet becomes GenerateWallet. The
    // WatchWalletData stream is left out, as it is not part of the sequence under test.
    std::vector<QString> walletCalls() {
        std::vector<QString> out;
        for (const auto &c : daemon.calls()) {
            const QString m = QString::fromStdString(c["method"].get<std::string>());
            if (m.startsWith("walletmanager.v1.WalletManagerService/") && !m.endsWith("WatchWalletData"))
                out.push_back(m.section('/', 1));
        }
        return out;
    }
    DebugLogFile debugLog;
    std::shared_ptr<WalletReaderProvider> reader;
    std::shared_ptr<WalletWriterProvider> writer;
};

TEST_F(WalletWriterTest, ABitcoinCoreWalletIsGeneratedThenNamedAndNoMnemonicReachesLogOrOutput) {
    Environment::overrideInTest(false);
    testing::internal::CaptureStdout();
    int notified = 0;
    QObject::connect(writer.get(), &ChangeNotifier::changed, [&] { ++notified; });
    clearCalls();
    NewWalletArgs args;
    args.name = QStringLiteral("Savings");
    args.derivationPath = QStringLiteral("m/84'/1'/0'");
    args.gradient = WalletGradient::fromWalletId(QStringLiteral("look"));
    awaitTask(writer->createBitcoinCoreWallet(args));
    // The name comes with a separate metadata update after the wallet is generated, so the test
    // waits until the reader shows it.
    ASSERT_TRUE(pollUntil([&] { return !reader->wallets().isEmpty() && reader->wallets()[0].name == "Savings"; }));
    const std::vector<QString> calls = walletCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "GenerateWallet");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "UpdateWalletMetadata"), 1);
    EXPECT_LT(std::find(calls.begin(), calls.end(), "GenerateWallet"),
              std::find(calls.begin(), calls.end(), "UpdateWalletMetadata"));
    EXPECT_GT(notified, 0) << "the reader's changes reach the writer's listeners";
    EXPECT_TRUE(debugLog.contains("generateWallet: wallet generated via backend, id="));

    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    // The phrase the daemon made for the wallet.
    const QString phrase = reader->wallets()[0].master.mnemonic;
    EXPECT_EQ(phrase.split(QLatin1Char(' ')).size(), 12) << "the frames do carry the phrase";
    // Fields 0 to 2 are the first three words, so a log that holds just the start of the phrase
    // fails too.
    EXPECT_FALSE(debugLog.contains(phrase.section(QLatin1Char(' '), 0, 2)));
    EXPECT_FALSE(out.contains(phrase.section(QLatin1Char(' '), 0, 2)));
}

TEST_F(WalletWriterTest, ATypedMnemonicAndPassphraseAreCutOutOfFailures) {
    const QString phrase = QStringLiteral("zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong");
    daemon.post(
        "/faults",
        {{"method", "GenerateWallet"},
         {"error",
          {{"code", "invalid_argument"},
           {"message", ("invalid mnemonic \"" + phrase.toStdString() + "\" with passphrase hunter2-secret")}}}});
    NewWalletArgs args;
    args.name = QStringLiteral("Restored");
    // The two leading spaces are not in the daemon's message, so cutting out the text exactly as
    // typed would miss the phrase there.
    args.customMnemonic = QStringLiteral("  ") + phrase;
    args.passphrase = QStringLiteral("hunter2-secret");
    // Stays empty if nothing is thrown, and then the comparison below fails as well.
    QString thrown;
    try {
        awaitTask(writer->generateWallet(args));
    } catch (const ConnectError &e) {
        thrown = errorText(e);
        EXPECT_EQ(e.code(), ConnectCode::invalidArgument);
    }
    // The quotes around the phrase survive: the secrets are replaced, not the text around them.
    EXPECT_EQ(thrown, "[invalid_argument] invalid mnemonic \"[redacted]\" with passphrase [redacted]");
    EXPECT_TRUE(debugLog.contains("generateWallet: failed: "));
    EXPECT_FALSE(debugLog.contains("zoo zoo"));
    EXPECT_FALSE(debugLog.contains("hunter2"));
}

TEST_F(WalletWriterTest, AnElectrumWalletWithoutCustomPhraseSendsEmptyTexts) {
    clearCalls();
    NewWalletArgs args;
    args.name = QStringLiteral("Light");
    args.account = 2;
    awaitTask(writer->createElectrumWallet(args));
    const auto calls = daemon.calls(QStringLiteral("CreateElectrumWallet"));
    ASSERT_EQ(calls.size(), 1u);
    const auto &payload = calls[0]["payload"];
    // A missing key and an empty text both pass. The contains test comes first so that a missing
    // key is not read.
    EXPECT_FALSE(payload.contains("customMnemonic") && !payload["customMnemonic"].get<std::string>().empty());
    EXPECT_FALSE(payload.contains("passphrase") && !payload["passphrase"].get<std::string>().empty());
    EXPECT_EQ(payload["account"].get<int>(), 2);
    EXPECT_EQ(awaitTask(writer->hasExistingWallet()), true);
}

} // namespace
