// The enforcer and sidechain editors driven as a person would against the stand-in.
#include "ui/pages/configeditors/EnforcerConfEditorPage.h"
#include "ui/pages/configeditors/SidechainConfEditorPage.h"

#include "tests/support/QtPrinters.h"
#include "tests/ui/pages/configeditors/ConfigEditorPageFixture.h"
#include "ui/pages/configeditors/EditorNotice.h"
#include "ui/pages/configeditors/SidechainSettingsPanel.h"
#include "ui/pages/configeditors/WorkingTextPanel.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskSwitch.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QAccessible>
#include <QPlainTextEdit>

namespace {

// Adds open(), which hands back a page that is ready to be driven. A test with its own stored
// config must post it and reload the providers before calling open().
class EnforcerPageTest : public ConfigEditorPageTest {
protected:
    EnforcerConfEditorPage *open() {
        auto *page = place(new EnforcerConfEditorPage);
        // Expected, not asserted, because ASSERT_ cannot be used in a function that returns a
        // value. A page that never gets ready is reported here and the test goes on with it.
        EXPECT_TRUE(waitFor([&] { return page->model().hasWorkingConfig() && page->frame()->mainIndex() == 2; }));
        return page;
    }
};

TEST_F(EnforcerPageTest, MinimalThenSaveStoresOnlyTheMempoolFlagAndThePreviewHasNoArgs) {
    auto *page = open();
    choose(page->presets(), "Minimal");
    page->frame()->saveButton()->click();
    // Waits for the status and for the end of loading, so the checks below do not read the page
    // halfway through the save.
    ASSERT_TRUE(waitFor([&] { return page->textPanel()->status()->text() == "• Saved" && !page->model().loading(); }));
    ASSERT_EQ(written("WriteEnforcerConfig").size(), 1);
    EXPECT_EQ(EnforcerConfig::parse(written("WriteEnforcerConfig").first()).settings().entries(),
              (QList<SettingsMap::Entry>{{"enable-mempool", "false"}}));
    EXPECT_EQ(page->frame()->preview()->text(), "(no args)");
}

TEST_F(EnforcerPageTest, ThePasswordIsMaskedAndTheSearchSkipsHiddenRows) {
    configs("enforcer", {{"text", "node-rpc-user=user\nnode-rpc-pass=Pw-enforcer-7\nenable-mempool=true\n"}});
    reloadProviders();
    auto *page = open();
    EXPECT_TRUE(page->textPanel()->editor()->toPlainText().contains("node-rpc-pass=****"));
    EXPECT_EQ(page->frame()->preview()->text(),
              "wardline-enforcer --node-rpc-user=user --node-rpc-pass=**** --enable-mempool");
    OptionBrowser *b = page->browser();
    // The starred names are the groups of useful options and come first. The full categories
    // follow in alphabetical order, which is why General and Wallet appear twice.
    EXPECT_EQ(b->shownGroups(), (QStringList{"*General", "*Wallet", "Advanced", "General", "Logging", "Node RPC",
                                             "Server", "Signet Miner", "Wallet"}));
    QTest::keyClicks(b->search()->lineEdit(), "inherited");
    EXPECT_EQ(b->emptyText(), "No options match your search");
    // Typing replaces a selection. Without selecting first, the search would become
    // "inheritedrpc".
    b->search()->lineEdit()->selectAll();
    QTest::keyClicks(b->search()->lineEdit(), "rpc");
    // The config sets node-rpc-user and node-rpc-pass, whose keys contain "rpc" as well, yet they
    // are not listed: the search covers only the rows that the browser offers.
    EXPECT_EQ(b->shownKeys(), (QStringList{"node-rpc-cookie-path", "serve-grpc-addr", "serve-rpc-addr"}));
    EXPECT_FALSE(log.contains("Pw-enforcer-7"));
}

TEST_F(EnforcerPageTest, TheWarningSyncsFromBitcoinCoreThenReloads) {
    configs("enforcer", {{"text", "node-rpc-user=stale\nnode-rpc-pass=stale\nnode-rpc-addr=127.0.0.1:1\n"}});
    reloadProviders();
    auto *page = open();
    EditorNotice *warning = page->nodeRpcWarning();
    // isVisibleTo asks whether the notice would be seen inside the window, so the answer depends
    // on the page and not on the state of the window itself.
    ASSERT_TRUE(waitFor([&] { return warning->isVisibleTo(window.get()); }));
    EXPECT_EQ(warning->text(), EnforcerConfEditorPage::kNodeRpcWarning);
    warning->button()->click();
    ASSERT_TRUE(waitFor([&] { return !warning->isVisibleTo(window.get()); }));
    EXPECT_EQ(callCount("SyncNodeRpcFromBitcoinConf"), 1);
    // A wait of its own: the warning may go before the editor's text has been filled in again.
    ASSERT_TRUE(waitFor([&] { return page->textPanel()->editor()->toPlainText().contains("node-rpc-user=user"); }));
}

// Runs the enforcer page with regtest from the start, where the view model's test swaps the
// network under an open editor.
class EnforcerRegtestPageTest : public EnforcerPageTest {
protected:
    QString network() const override { return QStringLiteral("regtest"); }
};

TEST_F(EnforcerRegtestPageTest, TheEsploraHintFollowsTheNetwork) {
    auto *page = open();
    EXPECT_EQ(page->browser()->row("wallet-esplora-url")->field()->lineEdit()->placeholderText(),
              "Default: http://localhost:3003");
}

class EnforcerTestnetPageTest : public EnforcerPageTest {
protected:
    QString network() const override { return QStringLiteral("testnet"); }
};

TEST_F(EnforcerTestnetPageTest, NoEsploraEndpointHintsTheLabel) {
    auto *page = open();
    // With no endpoint to offer, the placeholder is built from the option's label instead of from
    // a default.
    EXPECT_EQ(page->browser()->row("wallet-esplora-url")->field()->lineEdit()->placeholderText(),
              "Enter esplora api url");
}

// The cases here may change the look of the whole application, so TearDown puts back the one read
// when the fixture was constructed.
class SidechainPageTest : public ConfigEditorPageTest {
protected:
    QString network() const override { return QStringLiteral("regtest"); }
    void TearDown() override {
        VeskTheme::application().setData(previousLook);
        ConfigEditorPageTest::TearDown();
    }
    SidechainConfEditorPage *open() {
        auto *page = place(new SidechainConfEditorPage(product()));
        EXPECT_TRUE(waitFor([&] { return page->model().hasWorkingConfig() && page->textPanel()->isVisible(); }));
        return page;
    }
    VeskThemeData previousLook = VeskTheme::application().data();
};

TEST_F(SidechainPageTest, ResetToDefaultLoadsTheNetworksDefaultsUnsaved) {
    // Neither value equals what the reset brings: "1" is not "true", and port 1 is not 16004. Each
    // check after the reset therefore shows a real change.
    configs("sidechain", {{"name", "ridovuvi"}, {"text", "headless=1\nrpc-port=1\n"}});
    reloadProviders();
    auto *page = open();
    SidechainSettingsPanel *s = page->settings();
    EXPECT_FALSE(s->headless()->value()) << "only \"true\" is on";
    EXPECT_EQ(s->addressField("rpc-port")->text(), "1");
    // Save can be pressed only while there are unsaved changes, so it is disabled right after
    // loading.
    EXPECT_TRUE(page->saveButton()->isDisabled());

    page->resetToDefaultButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(s->addressField("rpc-port")->text(), "16004");
    EXPECT_EQ(s->addressField("net-addr")->text(), "0.0.0.0:14004");
    EXPECT_EQ(s->addressField("zmq-addr")->text(), "127.0.0.1:38004");
    EXPECT_TRUE(s->headless()->value());
    EXPECT_FALSE(page->saveButton()->isDisabled()) << "unsaved";
    EXPECT_TRUE(page->model().hasUnsavedChanges());

    // Emptying the field removes the key from the working config, and the field then shows the
    // fallback: 6004 from signet, not 16004 from regtest.
    QLineEdit *port = s->addressField("rpc-port")->lineEdit();
    focusOn(port, Qt::MouseFocusReason);
    port->selectAll();
    QTest::keyClick(port, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->model().workingConfig()->hasSetting("rpc-port"));
    EXPECT_EQ(port->text(), "6004") << "the reference (signet) default";
    EXPECT_EQ(page->preview()->text(), "ridovuvi --headless=1 --rpc-port=1") << "the stored settings, not the edits";
}

TEST_F(SidechainPageTest, TheDorvaneV2LookGetsItsOwnLayoutOverTheSameModel) {
    auto *page = open();
    EXPECT_FALSE(page->isDorvaneV2Layout());
    // The address is kept to show that the new layout is built over the same model object, so what
    // was edited in the old layout is not lost.
    SidechainConfEditorViewModel *model = &page->model();
    const VeskThemeData &now = VeskTheme::application().data();
    VeskTheme::application().setData(
        VeskThemeData::lightTheme(now.colors().primary, VeskFontValues::inter, VeskThemeStyle::dorvaneV2));
    // textPanel() is checked before it is used because it can be null while the page changes from
    // one layout to the other.
    ASSERT_TRUE(
        waitFor([&] { return page->isDorvaneV2Layout() && page->textPanel() && page->textPanel()->isVisible(); }));
    EXPECT_EQ(&page->model(), model);
    EXPECT_FALSE(page->frame());
    EXPECT_TRUE(page->moreActions());
    EXPECT_EQ(page->preview()->text(), page->model().cliPreview());
    EXPECT_EQ(page->settings()->addressField("rpc-port")->text(), page->model().settingValue("rpc-port"));
}

// In the Dorvane v2 layout too, Save is described by where the edits stand,
// so a screen reader on it hears "Modified", then "Saved" once written.
TEST_F(SidechainPageTest, InTheDorvaneV2LookSaveIsDescribedByWhetherTheEditsAreSaved) {
    auto *page = open();
    const VeskThemeData &now = VeskTheme::application().data();
    VeskTheme::application().setData(
        VeskThemeData::lightTheme(now.colors().primary, VeskFontValues::inter, VeskThemeStyle::dorvaneV2));
    ASSERT_TRUE(
        waitFor([&] { return page->isDorvaneV2Layout() && page->textPanel() && page->textPanel()->isVisible(); }));
    // Asks for the description anew at each call, since the waits below need to see it change.
    const auto described = [page] {
        return QAccessible::queryAccessibleInterface(page->saveButton())->text(QAccessible::Description);
    };
    EXPECT_EQ(described(), "Saved");
    QLineEdit *port = page->settings()->addressField("rpc-port")->lineEdit();
    focusOn(port, Qt::MouseFocusReason);
    // Nothing is selected first, so the digit is added to the port already there. Any change will
    // do to make the text differ from the stored one.
    QTest::keyClicks(port, "7");
    EXPECT_TRUE(waitFor([&] { return described() == "Modified"; })) << described().toStdString();
    page->saveButton()->click();
    EXPECT_TRUE(waitFor([&] { return described() == "Saved"; })) << described().toStdString();
}

// At the largest text size, in the room the main window leaves a page at
// 1200 x 600, the editor shows at least its least number of lines in both
// layouts; the page scrolls for the rest.
TEST_F(SidechainPageTest, AtTheLargestTextSizeTheEditorShowsItsLeastLines) {
    // The destructor sets the text size back even when an ASSERT_ leaves the test early. The
    // fixture's TearDown restores the look but not the size.
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    auto *page = open();
    window->resize(1200, 420);
    const VeskThemeData &now = VeskTheme::application().data();
    for (VeskThemeStyle style : {VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2}) {
        SCOPED_TRACE(int(style));
        VeskTheme::application().setData(VeskThemeData::lightTheme(now.colors().primary, VeskFontValues::inter, style));
        VeskTheme::application().setTextScale(2.0);
        ASSERT_TRUE(waitFor([&] {
            // Compares the layout with the style of this round, so the second round cannot pass on
            // the layout left from the first.
            return page->isDorvaneV2Layout() == (style == VeskThemeStyle::dorvaneV2) && page->textPanel() &&
                   page->textPanel()->isVisible();
        }));
        QCoreApplication::processEvents();
        QPlainTextEdit *editor = page->textPanel()->editor();
        // Integer division counts whole lines only: a 130 px viewport with 20 px lines gives 6,
        // and the cut-off seventh does not count.
        const int lines = editor->viewport()->height() / QFontMetrics(editor->font()).lineSpacing();
        EXPECT_GE(lines, WorkingTextPanel::kMinLines);
    }
}

} // namespace
