#include "ui/pages/configeditors/BitcoinConfigEditorViewModel.h"

#include "core/providers/binaries/BinaryProvider.h"
#include "core/settings/FallbackRpcCredentialsSetting.h"
#include "tests/support/QtPrinters.h"
#include "tests/ui/pages/configeditors/ConfigEditorFixture.h"

namespace {

class BitcoinEditorTest : public ConfigEditorTest {
protected:
    // The base set-up runs first because createProviders() connects to the endpoint that the base
    // fixture supplies.
    void SetUp() override {
        ConfigEditorTest::SetUp();
        createProviders();
    }
    // Awaits the first load, so a test can edit at once. The providers must be registered by then.
    // The caller owns the model, which therefore goes before the fixture's providers do.
    std::unique_ptr<BitcoinConfigEditorViewModel> loaded() {
        auto vm = std::make_unique<BitcoinConfigEditorViewModel>();
        awaitTask(vm->loadConfig());
        return vm;
    }
};

TEST_F(BitcoinEditorTest, EditThenSaveStoresTheWholeTextOnce) {
    auto vm = loaded();
    EXPECT_FALSE(vm->hasUnsavedChanges());
    EXPECT_EQ(vm->originalConfigText(), bitcoin->getDefaultConfig());
    vm->updateOption("dbcache", "1000");
    EXPECT_TRUE(vm->hasUnsavedChanges());
    EXPECT_TRUE(vm->canSave());
    // Taken before the save, so the write is compared with what the editor held at that moment.
    const QString text = vm->workingConfigText();
    EXPECT_TRUE(text.contains("dbcache=1000\n"));

    awaitTask(vm->saveConfig());
    // Comparing with a list of one entry checks both the exact text and that there was a single
    // write.
    EXPECT_EQ(written("WriteBitcoinConfig"), QStringList{text});
    EXPECT_FALSE(vm->hasUnsavedChanges());
    EXPECT_FALSE(vm->errorText());
    EXPECT_EQ(vm->currentValue("dbcache"), QString("1000"));
    // The provider reloaded the daemon's text, which is what was saved: no banner.
    awaitTask(bitcoin->loadConfig());
    EXPECT_FALSE(vm->outsideChange());
}

TEST_F(BitcoinEditorTest, TypedTextWinsAndIdenticalTextCountsAsSaved) {
    auto vm = loaded();
    const QString original = vm->originalConfigText();
    vm->updateFromRawText(original + "# a note\n");
    EXPECT_TRUE(vm->hasUnsavedChanges());
    EXPECT_EQ(vm->workingConfigText(), original + "# a note\n");
    // Saved or not is decided by comparing texts: putting the original back clears the unsaved
    // state, although the typed text is still held as raw text.
    vm->updateFromRawText(original);
    EXPECT_FALSE(vm->hasUnsavedChanges());
    EXPECT_TRUE(vm->rawText());
    // A form change drops the typed text (and its layout).
    vm->updateFromRawText(original + "# a note\n");
    vm->updateOption("txindex", "0");
    EXPECT_FALSE(vm->rawText());
    // The text is now written from the parsed settings, and a comment line is not one of them.
    EXPECT_FALSE(vm->workingConfigText().contains("# a note"));
}

TEST_F(BitcoinEditorTest, AFailedSaveKeepsTheEditsAndRetrySavesAgain) {
    auto vm = loaded();
    vm->updateFromRawText(vm->originalConfigText() + "maxmempool=500\n");
    const QString typed = vm->workingConfigText();
    // The fault is used up by one call: the save below fails, and the retry after it gets through.
    daemon->post("/faults", {{"method", "WriteBitcoinConfig"},
                             {"error", {{"code", "unavailable"}, {"message", "disk full"}}},
                             {"times", 1}});
    awaitTask(vm->saveConfig());
    ASSERT_TRUE(vm->errorText());
    EXPECT_TRUE(vm->errorText()->startsWith("Failed to save configuration: "));
    EXPECT_TRUE(vm->errorText()->contains("disk full"));
    EXPECT_EQ(vm->errorKind(), ConfigEditorError::save);
    EXPECT_EQ(vm->workingConfigText(), typed);
    EXPECT_TRUE(vm->hasUnsavedChanges());
    EXPECT_TRUE(log.contains("Failed to save config: "));

    // After a save error, retry writes the kept edits again instead of reloading, which would lose
    // them.
    awaitTask(vm->retry());
    EXPECT_FALSE(vm->errorText());
    EXPECT_EQ(written("WriteBitcoinConfig").last(), typed);
    EXPECT_FALSE(vm->hasUnsavedChanges());
}

TEST_F(BitcoinEditorTest, PresetsKeepTheChainAndTakeThePasswordFromTheSetting) {
    locator().registerSingleton(
        std::make_shared<FallbackRpcCredentialsSetting>(RpcCredentials{"u", "s3cret-fallback"}));
    // rpcport stands both in the globals and in a section, so the test can tell what a preset
    // clears (the global 1) from what it leaves (18443 under regtest).
    configs("bitcoin-conf", {{"text", "server=1\nrpcport=1\n\n[regtest]\nrpcport=18443\n"}});
    awaitTask(bitcoin->loadConfig());
    auto vm = loaded();

    vm->applyPreset(ConfigPreset::performance);
    EXPECT_EQ(vm->preset(), ConfigPreset::performance);
    // This reference serves only the checks up to the next change; after that the test asks for
    // workingConfig() afresh.
    const BitcoinConfig &w = *vm->workingConfig();
    EXPECT_EQ(w.globalSettings().value("chain"), QString("signet")) << "the network's chain name";
    EXPECT_EQ(w.globalSettings().value("rpcpassword"), QString("s3cret-fallback"));
    EXPECT_FALSE(w.globalSettings().contains("rpcport")) << "globals were cleared";
    EXPECT_EQ(w.section("regtest")->value("rpcport"), QString("18443")) << "sections stay";
    EXPECT_EQ(w.section("signet")->value("signetblocktime"), QString("600"));
    const QStringList keys = w.globalSettings().keys();
    EXPECT_EQ(keys.first(), "rpcuser");
    // The order of the keys is part of the result. mid(size - 3) takes the last three, so chain
    // has its fixed place before zmqpubsequence and is not simply appended.
    EXPECT_EQ(keys.mid(keys.size() - 3), (QStringList{"fallbackfee", "chain", "zmqpubsequence"}));
    EXPECT_FALSE(keys.contains("prune"));
    EXPECT_TRUE(vm->shownWorkingText().contains("rpcpassword=****"));
    EXPECT_FALSE(vm->shownWorkingText().contains("s3cret-fallback"));

    // The loaded text named no chain, so the first preset took the network's. Once the working
    // config names one, the next preset must carry that over, even when it differs from the
    // network.
    vm->updateOption("chain", "regtest");
    vm->applyPreset(ConfigPreset::storageOptimized);
    EXPECT_EQ(vm->workingConfig()->globalSettings().value("chain"), QString("regtest")) << "kept";
    EXPECT_EQ(vm->workingConfig()->globalSettings().value("prune"), QString("550"));

    vm->applyPreset(ConfigPreset::defaultPreset);
    EXPECT_EQ(vm->preset(), ConfigPreset::defaultPreset);
    EXPECT_FALSE(vm->hasUnsavedChanges());
    // A single change by hand is enough for the settings to stop counting as a preset.
    vm->updateOption("txindex", "1");
    EXPECT_EQ(vm->preset(), ConfigPreset::custom);
}

TEST_F(BitcoinEditorTest, NetworkKeysLiveInTheNetworksSection) {
    configs("bitcoin-conf", {{"text", "rpcport=1111\n"}});
    awaitTask(bitcoin->loadConfig());
    auto vm = loaded();
    EXPECT_EQ(vm->networkSection(), "signet");
    EXPECT_EQ(vm->currentValue("rpcport"), QString("1111")) << "the global value shows";
    vm->updateOption("rpcport", "18443");
    EXPECT_EQ(vm->workingConfig()->section("signet")->value("rpcport"), QString("18443"));
    EXPECT_EQ(vm->workingConfig()->globalSettings().value("rpcport"), QString("1111"));
    // An empty value removes the key from the section only, so the lookup falls back from 18443 to
    // the global 1111.
    vm->updateOption("rpcport", "");
    EXPECT_FALSE(vm->workingConfig()->section("signet")->contains("rpcport"));
    EXPECT_EQ(vm->currentValue("rpcport"), QString("1111"));
    vm->updateOption("listen", "0");
    EXPECT_EQ(vm->workingConfig()->globalSettings().value("listen"), QString("0")) << "off is written, not removed";
}

TEST_F(BitcoinEditorTest, AValueWithALineBreakIsRefusedAtItsField) {
    auto vm = loaded();
    // Written as it is, this value would end its line after "one" and make "two=evil" a setting of
    // its own.
    vm->updateOption("uacomment", "one\ntwo=evil");
    EXPECT_EQ(vm->fieldError("uacomment"), ConfigEditorBase::kLineBreakError);
    EXPECT_FALSE(vm->workingConfigText().contains("evil"));
    EXPECT_FALSE(vm->canSave());
    // Called although canSave() is false: saveConfig() has to refuse by itself, not rely on a
    // disabled button.
    awaitTask(vm->saveConfig());
    EXPECT_TRUE(written("WriteBitcoinConfig").isEmpty());
    vm->updateOption("uacomment", "fine");
    EXPECT_FALSE(vm->fieldError("uacomment"));
    EXPECT_TRUE(vm->canSave());
}

TEST_F(BitcoinEditorTest, AnOutsideChangeKeepsUnsavedEditsAndReloadsOtherwise) {
    auto vm = loaded();
    configs("bitcoin-conf", {{"text", "server=1\nrpcuser=elsewhere\n"}});
    awaitTask(bitcoin->loadConfig());
    // The model's own reload may end after the provider's load does, so the new text is polled for
    // up to two seconds.
    pollUntil([&] { return vm->workingConfigText().contains("elsewhere"); }, 2000);
    EXPECT_TRUE(vm->workingConfigText().contains("rpcuser=elsewhere")) << "nothing unsaved: reloaded";
    EXPECT_FALSE(vm->outsideChange());

    vm->updateOption("dbcache", "999");
    configs("bitcoin-conf", {{"text", "server=1\nrpcuser=third\n"}});
    awaitTask(bitcoin->loadConfig());
    EXPECT_TRUE(vm->outsideChange());
    EXPECT_EQ(vm->currentValue("dbcache"), QString("999"));
    // The edit sits on the text loaded before: "third" is not merged in, and rpcuser stays
    // "elsewhere" until the reload asked for below, which in turn drops dbcache.
    EXPECT_EQ(vm->currentValue("rpcuser"), QString("elsewhere"));

    awaitTask(vm->reloadFromProvider());
    EXPECT_FALSE(vm->outsideChange());
    EXPECT_EQ(vm->currentValue("rpcuser"), QString("third"));
    EXPECT_FALSE(vm->currentValue("dbcache"));
}

TEST_F(BitcoinEditorTest, SecretsAreMaskedUntilShown) {
    auto vm = loaded();
    ASSERT_TRUE(vm->workingConfigText().contains("rpcpassword=password"));
    EXPECT_TRUE(vm->textIsMasked());
    EXPECT_TRUE(vm->shownWorkingText().contains("rpcpassword=****"));
    vm->updateOption("rpcpassword", "n3w-secret");
    bool sawRemoved = false, sawAdded = false;
    for (const DiffLine &line : vm->diffLines()) {
        EXPECT_FALSE(line.text.contains("n3w-secret"));
        // Searched with the equals sign, as the key rpcpassword itself contains the word
        // "password".
        EXPECT_FALSE(line.text.contains("=password"));
        // Old and new value look the same once masked, so the change has to be found from the real
        // values; comparing masked texts would show no difference.
        sawRemoved |= line.text == "- rpcpassword=****";
        sawAdded |= line.text == "+ rpcpassword=****";
    }
    EXPECT_TRUE(sawRemoved && sawAdded);
    vm->setSecretsShown(true);
    EXPECT_FALSE(vm->textIsMasked());
    EXPECT_TRUE(vm->shownWorkingText().contains("rpcpassword=n3w-secret"));
}

TEST_F(BitcoinEditorTest, ApplySavesThenOpensTheRestartPage) {
    auto vm = loaded();
    QStringList opened;
    // Stands in for the page and records each message it is asked to show. The lambda is a
    // coroutine that uses its captures, so it must outlive the task; awaiting the task below
    // ensures that.
    auto opener = [&opened](QString message) -> QCoro::Task<void> {
        opened.append(message);
        co_return;
    };
    vm->updateOption("dbcache", "777");
    awaitTask(vm->applyAndRestart(opener));
    // The save does not depend on the restart: the text is written once even though the opener is
    // not called.
    EXPECT_EQ(written("WriteBitcoinConfig").size(), 1);
    EXPECT_TRUE(opened.isEmpty()) << "no BinaryProvider registered";
    EXPECT_TRUE(log.contains("applyAndRestart: BinaryProvider not registered, skipping restart"));
}

} // namespace
