/*
 * Checks the enforcer and sidechain editor view models with no widgets around them. A test that
 * needs a certain stored config posts it and reloads the providers first, because loaded() returns
 * a view model whose load has already finished. Edits and presets then change the working config,
 * while the stored one changes only through a save or a sync. The checks compare the two, or read
 * what the daemon was sent.
 */
#include "ui/pages/configeditors/EnforcerConfigEditorViewModel.h"
#include "ui/pages/configeditors/SidechainConfEditorViewModel.h"

#include "tests/support/QtPrinters.h"
#include "tests/ui/pages/configeditors/ConfigEditorFixture.h"

namespace {

class EnforcerEditorTest : public ConfigEditorTest {
protected:
    void SetUp() override {
        ConfigEditorTest::SetUp();
        createProviders();
    }
    std::unique_ptr<EnforcerConfigEditorViewModel> loaded() {
        auto vm = std::make_unique<EnforcerConfigEditorViewModel>();
        awaitTask(vm->loadConfig());
        return vm;
    }
};

TEST_F(EnforcerEditorTest, MinimalThenSaveStoresOnlyTheMempoolFlag) {
    auto vm = loaded();
    vm->applyPreset(EnforcerConfigPreset::minimal);
    EXPECT_EQ(vm->preset(), EnforcerConfigPreset::minimal);
    awaitTask(vm->saveConfig());
    // Asserted, not just expected: first() below must not run on an empty list.
    ASSERT_EQ(written("WriteEnforcerConfig").size(), 1);
    EXPECT_EQ(EnforcerConfig::parse(written("WriteEnforcerConfig").first()).settings().entries(),
              (QList<SettingsMap::Entry>{{"enable-mempool", "false"}}));
    EXPECT_EQ(vm->cliPreview(), "(no args)") << "a false value gives no argument";
}

TEST_F(EnforcerEditorTest, ThePasswordIsMaskedInTextDiffAndPreview) {
    configs("enforcer", {{"text", "node-rpc-user=user\nnode-rpc-pass=Pw-enforcer-7\nenable-mempool=true\n"}});
    reloadProviders();
    auto vm = loaded();
    // A true value gives a bare flag, other values give --key=value, and the password is replaced
    // by four stars whatever its length.
    EXPECT_EQ(vm->cliPreview(), "wardline-enforcer --node-rpc-user=user --node-rpc-pass=**** --enable-mempool");
    EXPECT_TRUE(vm->shownWorkingText().contains("node-rpc-pass=****"));
    EXPECT_FALSE(vm->shownWorkingText().contains("Pw-enforcer-7"));
    // The edit is on another key, so the loop below covers the password as a line the edit did not
    // touch.
    vm->updateSetting("enable-mempool", "false");
    for (const DiffLine &l : vm->diffLines()) EXPECT_FALSE(l.text.contains("Pw-enforcer-7")) << l.text.toStdString();
    vm->setSecretsShown(true);
    EXPECT_TRUE(vm->cliPreview().contains("--node-rpc-pass=Pw-enforcer-7"));
}

TEST_F(EnforcerEditorTest, SyncCopiesFromBitcoinCoreAndReloads) {
    // User, password and address are all set to values other than Bitcoin Core's, so the sync has
    // something to replace.
    configs("enforcer", {{"text", "node-rpc-user=stale\nnode-rpc-pass=stale\nnode-rpc-addr=127.0.0.1:1\n"}});
    reloadProviders();
    auto vm = loaded();
    EXPECT_TRUE(vm->nodeRpcDiffers());
    awaitTask(vm->syncFromBitcoinCore());
    EXPECT_EQ(callCount("SyncNodeRpcFromBitcoinConf"), 1);
    EXPECT_FALSE(vm->nodeRpcDiffers());
    EXPECT_EQ(vm->currentValue("node-rpc-user"), QString("user")) << "reloaded after the sync";
    EXPECT_FALSE(vm->hasUnsavedChanges());
}

TEST_F(EnforcerEditorTest, AnOutsideChangeWhileEditingKeepsTheEdits) {
    auto vm = loaded();
    vm->updateSetting("log-level", "TRACE");
    // The text stored behind the editor's back has no log-level, so the TRACE found below can only
    // come from the kept edit.
    configs("enforcer", {{"text", "enable-mempool=false\n"}});
    awaitTask(enforcer->loadFromBackend());
    EXPECT_TRUE(vm->outsideChange());
    EXPECT_EQ(vm->currentValue("log-level"), QString("TRACE"));
    EXPECT_TRUE(vm->hasUnsavedChanges());
}

TEST_F(EnforcerEditorTest, TheEsploraHintFollowsTheNetwork) {
    auto vm = loaded();
    EXPECT_TRUE(vm->esploraHint()) << "signet has a public endpoint";
    QObject page;
    // The same view model goes through signet, regtest and testnet, so the hint has to be worked
    // out anew after each swap. Testnet has no endpoint, hence no hint.
    awaitTask(bitcoin->swapNetwork(&page, orchestrator::v1::BITCOIN_NETWORK_REGTEST));
    EXPECT_EQ(vm->esploraHint(), QString("http://localhost:3003"));
    awaitTask(bitcoin->swapNetwork(&page, orchestrator::v1::BITCOIN_NETWORK_TESTNET));
    EXPECT_FALSE(vm->esploraHint());
}

class SidechainEditorTest : public ConfigEditorTest {
protected:
    // On regtest the network's defaults differ from the signet reference, 16004 against 6004 for
    // rpc-port, so a check can tell which of the two was used.
    QString network() const override { return QStringLiteral("regtest"); }
    void SetUp() override {
        ConfigEditorTest::SetUp();
        createProviders();
    }
    std::unique_ptr<SidechainConfEditorViewModel> loaded() {
        auto vm = std::make_unique<SidechainConfEditorViewModel>(product());
        awaitTask(vm->loadConfig());
        return vm;
    }
};

TEST_F(SidechainEditorTest, ResetToDefaultLoadsTheNetworksDefaultsUnsaved) {
    configs("sidechain", {{"name", "ridovuvi"}, {"text", "headless=1\nrpc-port=7777\n"}});
    reloadProviders();
    auto vm = loaded();
    EXPECT_FALSE(vm->headless()) << "only \"true\" is on";
    EXPECT_EQ(vm->networkAddressKeys(), (QStringList{"rpc-host", "rpc-port", "net-addr", "zmq-addr"}));
    EXPECT_EQ(vm->mainchainKeys(), (QStringList{"mainchain-grpc-host", "mainchain-grpc-port"}));
    EXPECT_FALSE(vm->hasLogLevelFile());
    EXPECT_EQ(vm->cliPreview(), "ridovuvi --headless=1 --rpc-port=7777");

    vm->resetToDefault();
    EXPECT_TRUE(vm->hasUnsavedChanges());
    EXPECT_EQ(vm->settingValue("rpc-port"), "16004");
    EXPECT_EQ(vm->settingValue("net-addr"), "0.0.0.0:14004");
    EXPECT_EQ(vm->settingValue("zmq-addr"), "127.0.0.1:38004");
    // Reset touches the working config only: the stored port is still 7777 while the working one
    // is 16004.
    EXPECT_EQ(vm->savedConfig()->getSetting("rpc-port"), QString("7777"));
    EXPECT_TRUE(vm->headless());

    // An empty value removes the key instead of storing an empty string. Reading it then falls
    // back to the reference default, not to the regtest one that the reset had put in.
    vm->updateSetting("rpc-port", "");
    EXPECT_FALSE(vm->workingConfig()->hasSetting("rpc-port"));
    EXPECT_EQ(vm->settingValue("rpc-port"), "6004") << "the signet reference shows";
    vm->updateSetting("log-level", "WARN");
    EXPECT_EQ(vm->logLevel(), "WARN");
}

} // namespace
