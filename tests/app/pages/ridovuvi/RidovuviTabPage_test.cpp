// The Ridovuvi tab driven as a person would, against the stand-in node (running
// and funded) with the fake clock: what each action sends (the daemon's call
// log), what it writes into both settings.json files, and what the page shows.
#include "app/RidovuviModule.h"
#include "app/pages/ridovuvi/ReceiveVelmoraTab.h"
#include "app/pages/ridovuvi/RegisterVelmoraTab.h"
#include "app/pages/ridovuvi/RidovuviTabPage.h"
#include "app/pages/ridovuvi/SendVelmoraTab.h"
#include "app/pages/ridovuvi/VelmoraAssetsCard.h"
#include "app/pages/ridovuvi/VelmoraDetailsPanel.h"
#include "app/providers/RidovuviProvider.h"
#include "core/interfaces/NotificationSink.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/Hashing.h"
#include "core/utils/ServiceLocator.h"
#include "tests/app/pages/RidovuviNodeTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/ChainSamples.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSidechainRPC.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/Polling.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/StoredSettings.h"
#include "tests/support/TempEnv.h"
#include "tests/support/TypeInto.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/PageShots.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/ShellTabRoutes.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/nav/QtTab.h"
#include "ui/shell/nav/TopNav.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskCheckbox.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Keeps just the latest text, so a second copy overwrites the first and a test must compare after
// each click. It is installed by pointer, and the opening test takes it out again with
// install(nullptr) before its local goes out of scope.
struct RecordingClipboard : VeskClipboard {
    QString copied;
    void setText(const QString &text) override { copied = text; }
};

// Stands in for the notification area and fails the running test on a note of another type than
// success. Errors are therefore expected on the cards and fields, not here. messages and titles
// grow together, so the same index in both belongs to one note.
struct RecordedNotes : NotificationSink {
    QStringList messages;
    QStringList titles;
    void add(const QString &message, DialogType type, const QString &title) override {
        EXPECT_EQ(type, DialogType::success);
        messages << message;
        titles << title;
    }
};

class RidovuviTabPageTest : public RidovuviNodeTest {
protected:
    void SetUp() override {
        RidovuviNodeTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the code below would go on with a node that may not have come up.
        if (HasFatalFailure()) return;
        // The tests compare exact call counts, such as one ListRidovuvi after opening, so whatever
        // the set-up itself sent is wiped from the log first.
        daemon.control("DELETE", "/calls");
    }
    // The locator shares ownership of the very object the tests read through notes, so a message
    // the page adds shows up there directly. The member is built with the fixture and exists
    // before SetUp starts.
    void registerSinks() override { locator().registerSingleton<NotificationSink>(notes); }

    // Returns without waiting for the node. The layout makes the window the page's parent, so the
    // page dies with the window and the raw pointer kept here dangles after window.reset(). Tests
    // that need the fetched data or the keys call waitOpened() next.
    RidovuviTabPage *open() {
        window = keyboardWindow(1200, 700);
        page = new RidovuviTabPage;
        (new QVBoxLayout(window.get()))->addWidget(page);
        return page;
    }
    // The page has everything of the first fetch and both keys.
    void waitOpened() {
        // All three conditions are needed: the registry fetch and the two key requests are
        // separate calls, and having one answer says nothing about the others. Tests that count
        // key calls or read a key rely on both keys being there.
        ASSERT_TRUE(pollUntil([&] {
            return page->model().initialized() && page->model().encryptionPubkey() && page->model().signingPubkey();
        }));
    }
    // Clicks, waits until the button stops loading and lets the page redraw, so that texts can be
    // compared right after it. A press refused by the form's own checks makes no call and leaves
    // nothing to wait for. A timeout ends this helper but not the calling test, as gtest's ASSERT
    // returns from the function it stands in.
    static void press(VeskButton *button) {
        button->click();
        ASSERT_TRUE(pollUntil([&] { return !button->isLoading(); }, 10000));
        rendered();
    }
    // Reads the text without asking whether the line is visible. An expected empty string
    // therefore means that the card has no error line or that its line has been emptied, not
    // merely that it is hidden.
    static QString errorOf(VeskCard *card) {
        auto *line = card->findChild<VeskTextView *>(QStringLiteral("cardError"));
        return line ? line->text() : QString();
    }
    // Lists the rows in the order and with the filter the card currently applies. An asset whose
    // hash has no known name comes out as the placeholder, so tests can wait for a name to be
    // learnt by comparing whole lists.
    QStringList names(VelmoraAssetsCard *card) {
        QStringList out;
        for (const VelmoraEntry &e : card->rows()->rows()) out << e.plaintextName.value_or("<unknown>");
        return out;
    }

    RootRouter root{{}};
    std::shared_ptr<RecordedNotes> notes = std::make_shared<RecordedNotes>();
    RidovuviTabPage *page = nullptr;
};

TEST_F(RidovuviTabPageTest, OpeningAsksTheNodeOnceAndShowsTheSkeletonUntilTheRegistryAnswers) {
    // Held back long enough that the skeleton is surely still up when the test looks, on a busy machine too.
    daemon.post("/faults", {{"method", "ListRidovuvi"}, {"delayMs", 1500}, {"times", 1}});
    open();
    // The log counts a request when it arrives, not when it is answered, so a count of 1 is
    // reached while the answer is still being held back.
    ASSERT_TRUE(pollUntil([&] { return calls("ListRidovuvi") == 1; }));
    // A machine so busy that the held-back answer went already leaves nothing to check here.
    if (!daemon.answered("ListRidovuvi")) {
        EXPECT_TRUE(page->myAssets()->skeleton()->isSkeletonEnabled());
        EXPECT_TRUE(page->allAssets()->skeleton()->isSkeletonEnabled());
    }
    // No asset is granted in this test, so the Send tab must look the same whether the held-back
    // answer has come or not: the line about the empty wallet is shown and the button is disabled.
    page->tabs()->setIndex(RidovuviTabPage::sendTab);
    rendered();
    EXPECT_TRUE(page->send()->emptyLine()->isVisibleTo(page));
    EXPECT_EQ(page->send()->emptyLine()->text(), "Your wallet holds no Ridovuvi.");
    EXPECT_TRUE(page->send()->sendButton()->isDisabled());

    waitOpened();
    EXPECT_FALSE(page->allAssets()->skeleton()->isSkeletonEnabled());
    // A surplus request could still be on its way when the page reports itself ready. These 100 ms
    // give it time to reach the log, or the exact counts below could pass too early.
    runEventLoopFor(100);
    for (const char *method :
         {"GetWalletUtxos", "ListRidovuvi", "DutchAuctions", "GetNewEncryptionKey", "GetNewVerifyingKey"})
        EXPECT_EQ(calls(method), 1) << method;
    // An address is not part of opening. The loop below shows that it is asked for when Receive is
    // selected.
    EXPECT_EQ(calls("GetNewAddress"), 0);

    // Receive asks for a new address on every selection and offers it for copying.
    RecordingClipboard clipboard;
    VeskClipboard::install(&clipboard);
    // The loop variable is also the expected total of address calls. Each round ends on My Assets,
    // so that the next one is a true change of tab: round 1 expects one call, round 2 expects two.
    for (int selection = 1; selection <= 2; ++selection) {
        page->tabs()->setIndex(RidovuviTabPage::receiveTab);
        // The count alone is not enough: in round 2 it reaches 2 when the request arrives, while
        // the field may still hold the address of round 1. Waiting for the loading flag to drop as
        // well makes sure the new answer is in.
        ASSERT_TRUE(
            pollUntil([&] { return calls("GetNewAddress") == selection && !page->model().isLoadingAddress(); }));
        rendered();
        EXPECT_EQ(page->receive()->address()->text().toStdString(),
                  daemon.calls("GetNewAddress").back()["response"]["address"].get<std::string>());
        page->receive()->copyButton()->click();
        EXPECT_EQ(clipboard.copied, page->receive()->address()->text());
        page->tabs()->setIndex(RidovuviTabPage::myAssetsTab);
    }
    // The installed pointer refers to a local of this test, so it is withdrawn before the local is
    // destroyed.
    VeskClipboard::install(nullptr);
}

TEST_F(RidovuviTabPageTest, TheHomePageOpensTheTabThroughItsRouteWithTheNodesAssets) {
    const QString gold = blake3Hex("gold");
    // The grant and the stored name are both in place before the page is built, so that its first
    // fetch can find them and the test can insist on a single ListRidovuvi at the end.
    daemon.post("/state/velmora/grant", {{"name", "gold"}, {"amount", 25}});
    // The setting is a string that itself holds JSON, keyed by the Blake3 hash of the name:
    // {"<hash of gold>":{"name":"gold"}}. Storing it beforehand makes the row show a name without
    // anyone searching for it.
    awaitTask(locator().get<DorvaneClientSettings>()->store()->setString(
        "hash_name_mappings", QStringLiteral(R"({"%1":{"name":"gold"}})").arg(gold)));
    // The home page's other tabs read the chain through these; nothing answers on port 1.
    locator().registerSingleton<OrchestratorRPC>(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), 1));
    locator().registerSingleton<SidechainRPC>(std::make_shared<FakeSidechainRPC>());
    const RidovuviModule module;
    // The page order, the tab order and the lookup of the index below are all derived from this
    // one list of routes, while the labels come from tabs(). The label check further down catches
    // the two falling out of step.
    const QStringList routes = module.tabRoutes();
    QStringList labels;
    for (const ShellTab &t : module.tabs()) labels << t.label;
    window = keyboardWindow(1300, 800);
    auto *home =
        new SidechainHomePage(RouteValue("SidechainHomeRoute"), root, shellTabRouteConfig(routes, module.tabPages()),
                              shellTabOrder(routes), labels, window.get());
    home->resize(window->size());
    home->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->findChild<RidovuviTabPage *>()) << "built only when its tab opens";

    const int index = int(shellTabOrder(routes).indexOf("RidovuviTabRoute"));
    ASSERT_EQ(home->topNav()->routes()[std::size_t(index)].label, "Ridovuvi");
    QtTab *tab = home->topNav()->tab(index);
    // The click goes to the native window at the tab's centre, translated into window coordinates,
    // instead of to the tab itself. The tab must thus really lie there and receive the mouse, so a
    // widget covering it would fail the test.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, tab->mapTo(window.get(), tab->rect().center()));
    ASSERT_TRUE(pollUntil([&] { return home->tabRouter()->activeIndex() == index; }));
    // The cast gives null if the router opened some other page, and the assertion after it stops
    // the test before that pointer is used.
    page = qobject_cast<RidovuviTabPage *>(home->tabRouter()->currentWidget());
    ASSERT_TRUE(page);
    // The list equals "gold" once both the registry's answer and the stored name have reached the
    // card. With the fetch alone it would read "<unknown>".
    ASSERT_TRUE(pollUntil([&] { return names(page->myAssets()) == QStringList({"gold"}); }));
    EXPECT_TRUE(page->isVisibleTo(window.get()));
    EXPECT_FALSE(page->myAssets()->skeleton()->isSkeletonEnabled());
    EXPECT_EQ(page->myAssets()->rows()->cells(0, false)[0].value, "gold");
    QStringList shown;
    // The amount is looked for among all cells of the row, so the test does not depend on which
    // column holds it.
    for (const VeskTableCell &cell : page->myAssets()->rows()->cells(0, false)) shown << cell.value;
    EXPECT_TRUE(shown.contains("25")) << shown.join(" | ").toStdString();
    EXPECT_EQ(calls("ListRidovuvi"), 1);
}

TEST_F(RidovuviTabPageTest, ReserveRecordsTheNameInBothStoresAndSaysSoWithTheTxid) {
    open();
    waitOpened();
    page->tabs()->setIndex(RidovuviTabPage::registerTab);
    RegisterVelmoraTab *tab = page->registration();

    // Pressed with the field still empty: the form must refuse by itself, which the count of zero
    // ReserveVelmora calls confirms. Typing a name then hides the error without another press.
    press(tab->reserveButton());
    EXPECT_EQ(tab->reserveName()->errorLine()->text(), "Name cannot be empty");
    EXPECT_TRUE(tab->reserveName()->errorLine()->isVisibleTo(tab));
    EXPECT_EQ(calls("ReserveVelmora"), 0);
    typeInto(tab->reserveName(), "GOLD");
    EXPECT_FALSE(tab->reserveName()->errorLine()->isVisibleTo(tab));

    press(tab->reserveButton());
    EXPECT_EQ(lastRequest("ReserveVelmora"), Json::parse(R"({"name":"GOLD"})"));
    const std::string txid = daemon.calls("ReserveVelmora").back()["response"]["txid"];
    const QString hash = blake3Hex("GOLD");
    // The stored keys below are compared with a hash made by the same helper the test uses.
    // Pinning its first and last digits to literal values keeps a change in the hash function
    // itself from passing unnoticed.
    EXPECT_TRUE(hash.startsWith("dc8cbdfe") && hash.endsWith("232a")) << hash.toStdString();
    // One reservation writes to two places: the Dorvane directory gets the name under its hash,
    // and the node's own data directory gets the bare hash in the list of owned ones. Both are
    // compared whole, so a surplus entry fails too.
    EXPECT_EQ(storedSetting(instance.dorvaneDir(), "hash_name_mappings"),
              Json::parse(R"({")" + hash.toStdString() + R"(":{"name":"GOLD"}})"));
    EXPECT_EQ(storedSetting(instance.dataDir(), "owned_velmora_hashes"), Json::array({hash.toStdString()}));
    EXPECT_EQ(notes->messages,
              QStringList({QString::fromStdString("Velmora \"GOLD\" reserved successfully in " + txid + "!")}));
    EXPECT_EQ(notes->titles, QStringList({"Success"}));
    // The form empties the field after success, and that must not count as the person leaving the
    // name blank. Hence the check right after it that no error line appears.
    EXPECT_EQ(tab->reserveName()->text(), "");
    EXPECT_FALSE(tab->reserveName()->errorLine()->isVisibleTo(tab));
}

TEST_F(RidovuviTabPageTest, RegisterSendsOnlyTheDataGivenAndClearsTheFormButTheSupply) {
    open();
    waitOpened();
    page->tabs()->setIndex(RidovuviTabPage::registerTab);
    RegisterVelmoraTab *tab = page->registration();
    // The registration further down succeeds for a name that has been reserved, so the reservation
    // is made through the same tab first.
    typeInto(tab->reserveName(), "GOLD");
    press(tab->reserveButton());

    typeInto(tab->registerName(), "GOLD");
    typeInto(tab->initialSupply(), "abc");
    press(tab->registerButton());
    EXPECT_EQ(errorOf(tab->registerCard()), "Initial supply must be set");
    // Twenty digits go beyond the largest signed 64-bit number, 9223372036854775807. A supply that
    // overflows is refused with the same words as one that is no number.
    typeInto(tab->initialSupply(), "99999999999999999999");
    press(tab->registerButton());
    EXPECT_EQ(errorOf(tab->registerCard()), "Initial supply must be set");
    typeInto(tab->initialSupply(), "1000");
    // The two values part the two checks. Sixty-three characters fail on length; sixty-three plus
    // "g" make 64, pass the length check and fail as hex. The length is thus judged without regard
    // to the digits.
    for (const auto &[commitment, error] : std::vector<std::pair<QString, QString>>{
             {QString(63, 'a'), "Commitment must be a valid Blake3 hash (64 characters)"},
             {QString(63, 'a') + "g", "Commitment must be a valid hex string"}}) {
        typeInto(tab->commitment(), commitment);
        press(tab->registerButton());
        EXPECT_EQ(errorOf(tab->registerCard()), error);
    }
    EXPECT_EQ(calls("RegisterVelmora"), 0);
    typeInto(tab->commitment(), "");
    typeInto(tab->ipv4(), " 1.2.3.4 ");
    EXPECT_FALSE(tab->encryptionKey()->isVisibleTo(tab));
    tab->encryptionBox()->doAccessibleAction(QAccessibleActionInterface::toggleAction());
    rendered();
    EXPECT_TRUE(tab->encryptionKey()->isVisibleTo(tab));
    // Read before the press, because a successful registration makes the page ask for new keys.
    // Read afterwards, the model could already hold a different key from the one that was sent.
    const QString key = *page->model().encryptionPubkey();
    EXPECT_EQ(tab->encryptionKey()->text(), key);
    // The baseline for both kinds of key. Opening the page asks for each once, so the count of
    // encryption keys also serves for the verifying keys: one registration must take either from 1
    // to 2.
    const int keyCalls = calls("GetNewEncryptionKey");

    press(tab->registerButton());
    // The new keys are fetched after the button has finished, so press() does not cover them. The
    // wait ends once the second verifying key has been asked for and has arrived.
    ASSERT_TRUE(
        pollUntil([&] { return calls("GetNewVerifyingKey") == keyCalls + 1 && page->model().signingPubkey(); }));
    const Json request = lastRequest("RegisterVelmora");
    EXPECT_EQ(request["plaintextName"], "GOLD");
    EXPECT_EQ(request["initialSupply"], "1000");
    // dataJson is a string containing JSON, so it is parsed before comparing and the order of its
    // keys does not matter. The exact match also proves that the unticked signing key, the empty
    // commitment and the empty IPv6 field are left out.
    EXPECT_EQ(Json::parse(request["dataJson"].get<std::string>()),
              Json::parse(R"({"encryption_pubkey":")" + key.toStdString() + R"(","socket_addr_v4":"1.2.3.4"})"));
    const std::string txid = daemon.calls("RegisterVelmora").back()["response"]["txid"];
    EXPECT_EQ(notes->messages.last().toStdString(),
              "Velmora \"GOLD\" with 1000 initial supply registered successfully in " + txid + "!");
    EXPECT_EQ(tab->initialSupply()->text(), "1000");
    for (VeskTextField *f : {tab->registerName(), tab->commitment(), tab->ipv4(), tab->ipv6()})
        EXPECT_EQ(f->text(), "");
    EXPECT_FALSE(tab->encryptionBox()->value());
    EXPECT_FALSE(tab->signingBox()->value());
    EXPECT_EQ(calls("GetNewEncryptionKey"), keyCalls + 1);
    EXPECT_EQ(errorOf(tab->registerCard()), "");

    // Upper-case hex of the right length passes; a negative supply goes to the node, whose refusal shows.
    typeInto(tab->registerName(), "SILVER");
    typeInto(tab->initialSupply(), "-5");
    typeInto(tab->commitment(), QString(64, 'A'));
    press(tab->registerButton());
    EXPECT_EQ(lastRequest("RegisterVelmora")["initialSupply"], "-5");
    const Json refused = daemon.calls("RegisterVelmora").back()["error"];
    ASSERT_TRUE(refused.is_object());
    // The expected words are taken from the node's logged answer, not written out here, so the
    // test checks that they are passed on unchanged. After a refusal the form keeps what was
    // typed, as the name shows.
    EXPECT_EQ(errorOf(tab->registerCard()).toStdString(), refused["message"].get<std::string>());
    EXPECT_EQ(tab->registerName()->text(), "SILVER");
}

TEST_F(RidovuviTabPageTest, SendChecksInOrderThenTransfersTheTrimmedDestination) {
    const QString gold = blake3Hex("gold");
    daemon.post("/state/velmora/grant", {{"name", "gold"}, {"amount", 50}});
    awaitTask(locator().get<DorvaneClientSettings>()->store()->setString(
        "hash_name_mappings", QStringLiteral(R"({"%1":{"name":"gold"}})").arg(gold)));
    open();
    waitOpened();
    page->tabs()->setIndex(RidovuviTabPage::sendTab);
    rendered();
    SendVelmoraTab *tab = page->send();
    EXPECT_FALSE(tab->sendButton()->isDisabled());
    EXPECT_FALSE(tab->emptyLine()->isVisibleTo(page));

    // The checks run in the order asset, destination, amount. Each press below has the earlier
    // causes mended and so reaches the next one; swapping the checks would change which message
    // comes first.
    press(tab->sendButton());
    EXPECT_EQ(errorOf(tab->card()), "Please select a Velmora");
    // The dropdown and the model are both set, so that what is shown and what the next press works
    // with are the same asset.
    tab->assetChoice()->setValue(gold);
    page->model().setSelectedAssetId(gold);
    rendered();
    press(tab->sendButton());
    EXPECT_EQ(errorOf(tab->card()), "Please enter a destination address");
    const std::string dest = chain_samples::kSidechainAddress;
    typeInto(tab->destination(), QString::fromStdString(" " + dest + " "));
    // In turn: nothing, a fraction, zero, a negative number, and one more than the largest signed
    // 64-bit value. They are set on the model, so the check is tested whatever the field would
    // accept from the keyboard.
    for (const char *amount : {"", "1.5", "0", "-3", "9223372036854775808"}) {
        page->model().setAmount(amount);
        press(tab->sendButton());
        EXPECT_EQ(errorOf(tab->card()), "Please enter a valid amount") << amount;
    }
    EXPECT_EQ(calls("TransferVelmora"), 0);
    typeInto(tab->amount(), "5");
    press(tab->sendButton());
    // The whole request is compared: the asset goes by its hash, the destination without its
    // blanks, and both numbers as strings. The fee of 1000 is not entered anywhere in this test.
    EXPECT_EQ(lastRequest("TransferVelmora"), Json::parse(R"({"assetId":")" + gold.toStdString() + R"(","dest":")" +
                                                          dest + R"(","amount":"5","feeSats":"1000"})"));
    const std::string txid = daemon.calls("TransferVelmora").back()["response"]["txid"];
    EXPECT_EQ(notes->messages.last().toStdString(), "Velmora transferred successfully! TXID: " + txid);
    EXPECT_EQ(tab->destination()->text(), "");
    EXPECT_EQ(tab->amount()->text(), "");
    EXPECT_FALSE(tab->assetChoice()->value());
    EXPECT_EQ(errorOf(tab->card()), "");

    // A trimmed " 7 " is a whole number too; leaving the tab drops the form.
    page->model().setAmount(" 7 ");
    EXPECT_EQ(RidovuviViewModel::parseWhole(" 7 "), 7);
    page->tabs()->setIndex(RidovuviTabPage::myAssetsTab);
    EXPECT_EQ(page->model().amount(), "");
}

// The forms' own errors go once their cause is mended, without another
// press: an edit that leaves the cause as it was keeps them. The node's words
// stay until the next press.
TEST_F(RidovuviTabPageTest, AFormsOwnErrorGoesOnceItsCauseIsMended) {
    const QString gold = blake3Hex("gold");
    // No name is stored for this asset, which does not matter here: the first case selects it by
    // its hash.
    daemon.post("/state/velmora/grant", {{"name", "gold"}, {"amount", 50}});
    open();
    waitOpened();
    page->tabs()->setIndex(RidovuviTabPage::sendTab);
    rendered();
    SendVelmoraTab *send = page->send();
    RegisterVelmoraTab *registration = page->registration();
    // One row is one error: before prepares the form, a press brings up the error, notYet edits
    // the form but leaves the cause, and mend removes it. The rows share one page and run in
    // order, each relying on the mended values of the rows before it; a row moved or dropped would
    // make a later press stop at an earlier check.
    const struct {
        const char *what;
        std::function<void()> before;
        VeskButton *button;
        VeskCard *card;
        QString error;
        std::function<void()> notYet;
        std::function<void()> mend;
    } cases[] = {
        {"no Velmora", [] {}, send->sendButton(), send->card(), "Please select a Velmora", [] {},
         [&] { page->model().setSelectedAssetId(gold); }},
        {"no destination", [] {}, send->sendButton(), send->card(), "Please enter a destination address",
         [&] { typeInto(send->destination(), "   "); },
         [&] { typeInto(send->destination(), QString::fromStdString(std::string(chain_samples::kSidechainAddress))); }},
        {"no amount", [&] { typeInto(send->amount(), "abc"); }, send->sendButton(), send->card(),
         "Please enter a valid amount", [&] { typeInto(send->amount(), "0"); }, [&] { typeInto(send->amount(), "5"); }},
        {"no name", [&] { page->tabs()->setIndex(RidovuviTabPage::registerTab); }, registration->registerButton(),
         registration->registerCard(), "Name cannot be empty", [&] { typeInto(registration->registerName(), " "); },
         [&] { typeInto(registration->registerName(), "GOLD"); }},
        {"no supply", [&] { typeInto(registration->initialSupply(), "abc"); }, registration->registerButton(),
         registration->registerCard(), "Initial supply must be set",
         [&] { typeInto(registration->initialSupply(), "x5"); },
         [&] { typeInto(registration->initialSupply(), "10"); }},
        {"short commitment", [&] { typeInto(registration->commitment(), QString(63, 'a')); },
         registration->registerButton(), registration->registerCard(),
         "Commitment must be a valid Blake3 hash (64 characters)",
         [&] { typeInto(registration->commitment(), QString(62, 'a')); },
         [&] { typeInto(registration->commitment(), QString(64, 'a')); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        rendered();
        press(c.button);
        ASSERT_EQ(errorOf(c.card), c.error);
        // An edit alone must not clear the error. A commitment going from 63 to 62 characters, for
        // example, is still too short and keeps its message, while 64 characters clear it.
        c.notYet();
        rendered();
        EXPECT_EQ(errorOf(c.card), c.error) << "its cause is still there";
        c.mend();
        rendered();
        EXPECT_EQ(errorOf(c.card), "") << "mended, not yet pressed";
    }
    // No row presses again after mending, so nothing may have been sent. Neither count can be
    // negative, so a sum of zero means that both are zero.
    EXPECT_EQ(calls("TransferVelmora") + calls("RegisterVelmora"), 0);
}

TEST_F(RidovuviTabPageTest, SearchingTheExactNameOfAnUnknownAssetListsAndLearnsIt) {
    const QString gold = blake3Hex("gold");
    daemon.post("/state/velmora/grant", {{"name", "gold"}, {"amount", 1}});
    daemon.post("/state/velmora/grant", {{"name", "silver"}, {"amount", 1}});
    open();
    waitOpened();
    page->tabs()->setIndex(RidovuviTabPage::allAssetsTab);
    rendered();
    ASSERT_EQ(names(page->allAssets()), QStringList({"<unknown>", "<unknown>"}));

    typeInto(page->allAssets()->search(), "gold");
    // At this point the list knows no names, so the text can match just through its own hash:
    // blake3Hex("gold") equals the hash of one of the two rows. The row is found at once; its name
    // follows when it has been learnt, hence the polling further down.
    ASSERT_EQ(page->allAssets()->rows()->rows().size(), 1u);
    EXPECT_EQ(page->allAssets()->rows()->rows()[0].hash, gold);
    EXPECT_EQ(page->myAssets()->search()->text(), "gold") << "one search for both lists";
    EXPECT_EQ(page->myAssets()->rows()->rows().size(), 1u) << "My Assets' search filters its own list too";
    ASSERT_TRUE(pollUntil([&] { return names(page->allAssets()) == QStringList({"gold"}); }));
    EXPECT_TRUE(names(page->myAssets()).contains("gold"));
    EXPECT_EQ(storedSetting(instance.dorvaneDir(), "hash_name_mappings")[gold.toStdString()],
              Json::parse(R"({"name":"gold"})"));

    // Case does not matter; a text running from one field into the next matches nothing.
    for (const QString &text : {QStringLiteral("GOLD"), gold.right(3).toUpper()}) {
        typeInto(page->allAssets()->search(), text);
        EXPECT_EQ(names(page->allAssets()), QStringList({"gold"})) << text.toStdString();
    }
    // The last two digits of the hash followed by the first two letters of the name would match if
    // the fields were searched as one joined text. They are searched apart, so the list is empty.
    typeInto(page->allAssets()->search(), gold.right(2) + "go");
    EXPECT_TRUE(page->allAssets()->rows()->rows().empty());

    // A sequence number matches by its digits; a row opens its details.
    typeInto(page->allAssets()->search(), "");
    EXPECT_EQ(page->allAssets()->rows()->rows().size(), 2u);
    // The digits of a sequence number can also occur in the other row's hash. The test therefore
    // asks that something is found, not that exactly one row remains.
    const qint64 sequence = page->allAssets()->rows()->rows()[1].sequenceId;
    typeInto(page->allAssets()->search(), QString::number(sequence));
    EXPECT_FALSE(page->allAssets()->rows()->rows().empty());
    page->allAssets()->table()->handleRowSelection(page->allAssets()->rows()->rows()[0].hash);
    rendered();
    ASSERT_TRUE(page->detailsPanel());
    EXPECT_EQ(page->detailsPanel()->objectName(), "velmora_details_" + page->allAssets()->rows()->rows()[0].hash);
    // Details belong to the tab they were opened on, so changing the tab closes the panel.
    page->tabs()->setIndex(RidovuviTabPage::myAssetsTab);
    rendered();
    EXPECT_FALSE(page->detailsPanel());
}

// Where the Receive field is narrower than the address (the largest text
// size), the address ends in an ellipsis before the copy button instead of
// being cut there, in every look; its text, its accessible value, the copy
// button and a selection keep the whole address, and the tooltip gives it.
TEST_F(RidovuviTabPageTest, TheReceiveAddressEndsInAnEllipsisWhereItDoesNotFit) {
    // The look, the text size and the clipboard are shared by the whole application. The
    // destructor puts them back even when an assertion leaves the test early, so that the next
    // test does not inherit them.
    struct Restore {
        VeskThemeData look = VeskTheme::application().data();
        ~Restore() {
            VeskTheme::application().setData(look);
            VeskTheme::application().setTextScale(1.0);
            VeskClipboard::install(nullptr);
        }
    } restore;
    open();
    window->resize(700, 600);
    window->show();
    page->tabs()->setIndex(RidovuviTabPage::receiveTab);
    ASSERT_TRUE(pollUntil([&] { return calls("GetNewAddress") == 1 && !page->model().isLoadingAddress(); }));
    rendered();
    const QString whole = page->receive()->address()->text();
    ASSERT_GE(whole.size(), 20);
    QLineEdit *line = page->receive()->address()->lineEdit();
    bool everCut = false;
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        for (const qreal size : {1.0, 2.0}) {
            VeskTheme::application().setData(
                VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), restore.look.font(), b.style));
            VeskTheme::application().setTextScale(size);
            rendered();
            const std::string where = b.id().toStdString() + " at " + std::to_string(qRound(size * 100)) + " %";
            const QString shown = page->receive()->shownAddress();
            // The room for text is the field's inner rectangle less its text margins. The shown
            // address is measured against that in the field's own font, which changes with the
            // look and the size.
            const QRect room = line->contentsRect().marginsRemoved(line->textMargins());
            EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), room.width())
                << where << ": \"" << shown.toStdString() << "\" fits before the copy button";
            // Where the address fits there is nothing more to check about the cut. Where it does
            // not, the last character must be the ellipsis (U+2026), and what is left after
            // chopping it off must be the beginning of the whole address.
            if (shown != whole) {
                everCut = true;
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << where << ": " << shown.toStdString();
                EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << where << ": " << shown.toStdString();
                EXPECT_EQ(line->toolTip(), whole) << where;
                EXPECT_EQ(line->accessibleDescription(), whole) << where;
            }
            EXPECT_EQ(line->text(), whole) << where;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(line);
            ASSERT_TRUE(a) << where;
            EXPECT_EQ(a->text(QAccessible::Value), whole) << where;
            EXPECT_EQ(page->receive()->copyButton()->copyText(), whole) << where;
        }
    }
    // Without this the test could pass in a field so wide that the branch for a cut address was
    // never entered.
    EXPECT_TRUE(everCut) << "the address was cut at no size: the field was too wide to show its ellipsis";
    // Cut at the largest size, the address selected in the field copies whole.
    ASSERT_NE(page->receive()->shownAddress(), whole);
    RecordingClipboard clipboard;
    VeskClipboard::install(&clipboard);
    page->receive()->copyButton()->click();
    EXPECT_EQ(clipboard.copied, whole);
    // Focus makes the field show the whole address again, so a selection covers the address itself
    // and not its shortened form.
    line->setFocus();
    rendered();
    EXPECT_EQ(page->receive()->shownAddress(), whole);
    line->selectAll();
    // QLineEdit copies to Qt's own clipboard and goes round the recording one installed above, so
    // the result is read from QGuiApplication.
    line->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);
}

TEST_F(RidovuviTabPageTest, EveryTabAndTheDetailsPanelInEveryLook) {
    PICTURES_ONLY();
    daemon.post("/state/velmora/grant", {{"name", "gold"}, {"amount", 1200}});
    open();
    waitOpened();
    // Gives the granted asset its name, so that the pictures show "gold" and not the placeholder
    // for an unknown one.
    awaitTask(provider().saveHashNameMapping("gold", true));
    const VeskThemeData saved = VeskTheme::application().data();
    window->show();
    const QStringList tabNames = {"my-assets", "send", "receive", "all-assets", "register"};
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2, VeskThemeStyle::win95}) {
        for (const bool dark : {false, true}) {
            const QColor primary(0xFF0D7FFF);
            VeskTheme::application().setData(dark ? VeskThemeData::darkTheme(primary, saved.font(), style)
                                                  : VeskThemeData::lightTheme(primary, saved.font(), style));
            const QString look = toName(style) + (dark ? "-dark" : "-light");
            // The number is both the tab's index and the place of its name in tabNames, so that
            // list has to stay in the order of the page's tabs or the pictures get the wrong file
            // names.
            for (int i = 0; i < tabNames.size(); ++i) {
                page->tabs()->setIndex(i);
                if (i == RidovuviTabPage::receiveTab) {
                    ASSERT_TRUE(pollUntil([&] { return !page->model().isLoadingAddress(); }));
                }
                runQueuedEvents();
                savePageShot(window.get(), "ridovuvi-" + look + "-" + tabNames[i]);
            }
            // The tab is changed before the details are opened, because a change of tab closes
            // them. They are closed again after the picture, so the next look starts without the
            // panel.
            page->tabs()->setIndex(RidovuviTabPage::myAssetsTab);
            page->model().showDetails(provider().entries().front());
            runQueuedEvents();
            ASSERT_TRUE(page->detailsPanel());
            savePageShot(window.get(), "ridovuvi-" + look + "-details");
            page->model().closeDetails();
        }
    }
    VeskTheme::application().setData(saved);
}

// In the room the page has in the 1200 x 600 window at 200 % (under the menu
// bar and the top bar's two runs, above the bottom bar) and at 100 %, with an
// asset's details open: the asset tables' columns all lie in view with
// nothing to scroll sideways; the details go below the tabs where the two do
// not share the width. In every look and both fonts.
TEST_F(RidovuviTabPageTest, WithTheDetailsOpenTheAssetTablesKeepEveryColumnInView) {
    struct Restore {
        VeskThemeData look = VeskTheme::application().data();
        ~Restore() {
            VeskTheme::application().setData(look);
            VeskTheme::application().setTextScale(1.0);
        }
    } restore;
    daemon.post("/state/velmora/grant", {{"name", "gold"}, {"amount", 1200}});
    open();
    waitOpened();
    window->show();
    for (const VeskThemeBundle &b : veskThemeBundles())
        for (const VeskFontValues font : {VeskFontValues::inter, VeskFontValues::ibmMono})
            for (const qreal scale : {1.0, 2.0})
                for (VelmoraAssetsCard *card : {page->myAssets(), page->allAssets()}) {
                    VeskTheme::application().setData(
                        VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), font, b.style));
                    VeskTheme::application().setTextScale(scale);
                    // Stands for what is left of a 600 pixel high window once the bars are taken
                    // off. They grow with the text: about 183 pixels at 200 %, which leaves 417,
                    // and 113 at 100 %, which leaves 487.
                    window->resize(1200, scale > 1 ? 417 : 487);
                    page->tabs()->setIndex(card == page->myAssets() ? RidovuviTabPage::myAssetsTab
                                                                    : RidovuviTabPage::allAssetsTab);
                    // Another tab closes the details: opened again on this one.
                    page->model().showDetails(provider().entries().front());
                    runQueuedEvents();
                    rendered();
                    const std::string where = b.id().toStdString() + " " + toName(font).toStdString() + " " +
                                              std::to_string(qRound(scale * 100)) +
                                              (card == page->myAssets() ? " my assets" : " all assets");
                    ASSERT_TRUE(page->detailsPanel() && page->detailsPanel()->isVisible()) << where;
                    // A scroll bar whose maximum is 0 has no range, which means that the columns
                    // together are no wider than the table's view.
                    EXPECT_EQ(card->table()->horizontalScrollBar()->maximum(), 0)
                        << where << ": the table scrolls sideways";
                }
}

TEST_F(RidovuviTabPageTest, AReservationWhoseNameCannotBeRecordedStillShowsItsTxid) {
    auto failing = std::make_shared<MemoryStore>();
    failing->failWritesWith = QStringLiteral("disk full");
    // The settings are swapped before the page is opened, so that the write made after the
    // reservation meets the store that fails. The registered instance is taken out first and the
    // failing one put in its place.
    locator().unregister<DorvaneClientSettings>();
    locator().registerSingleton<DorvaneClientSettings>(std::make_shared<DorvaneClientSettings>(failing, log.logger()));
    open();
    waitOpened();
    page->tabs()->setIndex(RidovuviTabPage::registerTab);
    RegisterVelmoraTab *tab = page->registration();
    typeInto(tab->reserveName(), "GOLD");
    press(tab->reserveButton());
    // The node has accepted the reservation by the time the name is written. The failed write must
    // not hide that: the success note with the txid still appears, the field is emptied as after
    // any reservation, and the error beside it tells what was not recorded.
    ASSERT_EQ(calls("ReserveVelmora"), 1);
    const std::string txid = daemon.calls("ReserveVelmora").back()["response"]["txid"];
    EXPECT_EQ(notes->messages,
              QStringList({QString::fromStdString("Velmora \"GOLD\" reserved successfully in " + txid + "!")}));
    const QString error = tab->reserveName()->errorLine()->text();
    EXPECT_TRUE(error.startsWith("Reserved, but the name could not be recorded: ") && error.contains("disk full"))
        << error.toStdString();
    EXPECT_EQ(tab->reserveName()->text(), "");
}

TEST_F(RidovuviTabPageTest, OneKeyLoopPerViewModelRetriesEveryHalfSecondAndEndsWithThePage) {
    // Stopped before the page opens, so that every key request fails and the retry loop keeps
    // going. The log is cleared once more afterwards, so the counting starts at the page's first
    // try.
    daemon.post("/state/binaries/stop", {{"name", "ridovuvi"}});
    daemon.control("DELETE", "/calls");
    open();
    ASSERT_TRUE(pollUntil([&] { return calls("GetNewEncryptionKey") == 1; }));
    RidovuviViewModel &model = page->model();
    EXPECT_TRUE(model.isGeneratingKeys());
    // Asking again while the loop runs starts no second one.
    detach(model.generateKeysWithRetry());
    // A try that falls due goes out and its failure comes back (the loop waits
    // its half second again) before the clock moves on, however slow the machine.
    const auto runFor = [this](int ms) {
        // Time moves in steps of 100 ms, and after each step the log must hold a response or an
        // error for every key request. Advancing 500 ms while a try was unanswered would pass over
        // the wait that starts after it, and tries would go missing.
        for (int done = 0; done < ms; done += 100) {
            clock.advance(100);
            ASSERT_TRUE(pollUntil([&] {
                runQueuedEvents();
                for (const Json &c : daemon.calls(QStringLiteral("GetNewEncryptionKey")))
                    if (!c.contains("response") && !c.contains("error")) return false;
                return true;
            }));
            runQueuedEvents();
        }
    };
    // Two seconds of failures: one more try every 500 ms (two loops would make twice as many).
    runFor(2000);
    const int tries = calls("GetNewEncryptionKey");
    // The first try goes out on opening and 2000 / 500 = 4 more follow, five in all, with one
    // either way allowed. A second loop would bring the total to nine or ten and break the upper
    // bound.
    EXPECT_GE(tries, 4);
    EXPECT_LE(tries, 6);
    // The verifying key is not asked for while the encryption key is still failing: the loop gets
    // one before it goes on to the other.
    EXPECT_EQ(calls("GetNewVerifyingKey"), 0);

    // Destroys the page and its model, so page and model must not be touched from here on.
    // runFor() uses just the clock and the daemon and may still be called. Four more tries would
    // fall due in these two seconds if the loop had outlived the page.
    window.reset();
    runFor(2000);
    EXPECT_EQ(calls("GetNewEncryptionKey"), tries) << "no key call after the page is gone";
}

TEST(VelmoraTableCells, HashesAndCommitmentsAreShortenedWithTheWholeValueToCopy) {
    EXPECT_EQ(VelmoraTableModel::shortHash(QString(64, 'a')), QString(10, 'a') + "..");
    // The limit is 36 characters: a commitment of exactly that length stays as it is, and one of
    // 37 keeps its first 36 followed by dots. Hashes are cut to ten characters with two dots.
    EXPECT_EQ(VelmoraTableModel::shortCommitment(QString(36, 'c')), QString(36, 'c'));
    EXPECT_EQ(VelmoraTableModel::shortCommitment(QString(37, 'c')), QString(36, 'c') + "...");
    VelmoraEntry e;
    e.hash = QString(64, 'b');
    e.details.commitment = QString(37, 'c');
    // The model is built without a page or a node, so its two callbacks are stubs: one answers 0
    // and the other does nothing.
    VelmoraTableModel all(
        VelmoraTableModel::Kind::allAssets, [](const QString &) { return 0; }, [](const VelmoraEntry &) {});
    all.setRows(VelmoraRows(std::vector<VelmoraEntry>{e}));
    // The cells are addressed by column: 0 is the name, 1 the hash and 3 the commitment. What is
    // shown may be shortened, but copyValue must carry the full text. The entry has no name, which
    // gives the placeholder, and column 4 has no value to show and gets a dash.
    const QList<VeskTableCell> cells = all.cells(0, false);
    EXPECT_EQ(cells[1].copyValue, e.hash);
    EXPECT_EQ(cells[3].copyValue, e.details.commitment);
    EXPECT_EQ(cells[0].value, "<unknown>");
    EXPECT_EQ(cells[4].value, "-");
}

} // namespace
