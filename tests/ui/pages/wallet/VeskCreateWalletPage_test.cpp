// The create-or-restore page driven as a person would, against the stand-in's
// wallet manager, with only the fake clock moving time; the call log shows
// what reached the daemon.
#include "core/models/WalletGradient.h"
#include "core/providers/network/NodeModeProvider.h"
#include "tests/support/ChainSamples.h"
#include "tests/ui/pages/ShownTexts.h"
#include "tests/ui/pages/wallet/WalletPageFixture.h"
#include "ui/pages/wallet/BootTitle.h"
#include "ui/pages/wallet/VeskCreateWalletPage.h"
#include "ui/pages/wallet/WalletKindCards.h"
#include "ui/pages/wallet/WelcomeTile.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/VeskCollapsible.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// A tap as a screen reader's press does it (also reaches a tile scrolled out of view).
void tap(VeskTappable *target) {
    // ASSERT_TRUE returns from tap alone: a null target is a fatal failure, yet the calling test
    // carries on, so its next assertion has to catch the screen that never came.
    ASSERT_TRUE(target);
    target->doAccessibleAction(QAccessibleActionInterface::pressAction());
    // Queued redraws run before tap returns, so a caller may look at the page at once for whatever
    // needs no answer from the daemon.
    QCoreApplication::processEvents();
}

// A valid BIP-39 phrase: the daemon refuses any other, as a wallet does.
const QString kTwelve = QString::fromLatin1(chain_samples::kSeedPhrase);

// Adds to the wallet fixture what these cases share: opening the page in a settled state, moving
// the clock until something shows, and reading the payloads that reached the daemon.
class CreateWalletPageTest : public WalletPageTest {
protected:
    // Opens the route through the fixture's router and hands back the page on top. The test gets
    // it with an empty call log, so counts of calls begin with the test's own first step.
    VeskCreateWalletPage *openCreate(WelcomeScreen screen = WelcomeScreen::initial, bool withPageBelow = false,
                                     SharedCallback onCreated = {}) {
        auto *page = qobject_cast<VeskCreateWalletPage *>(
            open(VeskCreateWalletRoute(restoreOptions, std::move(onCreated), screen), withPageBelow));
        EXPECT_TRUE(page);
        // The existing-wallet question is answered, and the page has redrawn with the answer (the
        // redraw is queued after the model changes), before the test acts.
        pollUntil([&] {
            // While the model has no answer the title proves nothing, so the wait goes on; after
            // it, the expected title depends on which answer came.
            if (!page->model().existingWalletKnown()) return false;
            const QString title = page->model().hasExistingWallet() ? QStringLiteral("Add a wallet")
                                                                    : QStringLiteral("Set up your wallet");
            return page->initialTitle()->title()->text() == title;
        });
        // Must stay behind the wait: calls the page makes while opening would otherwise be counted
        // by the checks that nothing was sent or that exactly one create call was.
        clearCalls();
        return page;
    }
    // Moves the fake clock until done, letting the daemon's answers in.
    bool runUntil(const std::function<bool()> &done, qint64 maxMs = 5000) {
        // Looks at done before each step and stops as soon as it holds. With the default of 5000
        // it takes at most 101 steps (t = 0, 50, … 5000), which is 5050 ms on the fake clock.
        for (qint64 t = 0; t <= maxMs && !done(); t += 50) advance(clock, 50, 50);
        // A last wait with the fake clock standing still, for answers already on their way. Its
        // result is what the caller asserts, also when the loop ended early.
        return pollUntil(done, 2000);
    }
    static bool onScreen(VeskCreateWalletPage *page, WelcomeScreen screen) { return page->currentScreen() == screen; }
    // Returns the payload of the one expected create call. With none it gives an empty object, so
    // the field checks that follow still run and fail by value.
    Json onlyCreateCall() {
        const auto calls = payloads("CreateElectrumWallet");
        // EXPECT and not ASSERT, because googletest's ASSERT macros need a function returning
        // void.
        EXPECT_EQ(calls.size(), 1u);
        return calls.empty() ? Json::object() : calls.front();
    }
    // A missing field gives a null QString, which compares equal to "". A check against ""
    // therefore holds both for a field left out and for one sent empty.
    static QString str(const Json &payload, const char *key) {
        return payload.contains(key) ? QString::fromStdString(payload[key].get<std::string>()) : QString();
    }
    // Replaces the whole phrase in one go, as a paste over the old text would; the events let the
    // page take note of it before the test clicks.
    void typeSeed(VeskCreateWalletPage *page, const QString &text) {
        page->seedField()->textEdit()->setPlainText(text);
        QCoreApplication::processEvents();
    }
};

// Walks the shortest way through the page: one tap creates the wallet, no field is touched, and
// the callback given to the route must run once on Continue.
TEST_F(CreateWalletPageTest, TheFirstWalletIsCreatedWithItsDefaultNameAndLookAndContinueResumes) {
    int resumed = 0;
    auto resume = std::make_shared<const std::function<void()>>([&] { ++resumed; });
    VeskCreateWalletPage *page = openCreate(WelcomeScreen::initial, false, resume);
    EXPECT_EQ(page->initialTitle()->title()->text(), "Set up your wallet");
    EXPECT_EQ(page->initialTitle()->subtitle()->text(),
              "Pick where Cravel reads chain data from. The seed phrase is the same either way.");
    // isVisibleTo asks whether the button would show if the page did, so the answer does not hang
    // on the window itself being on screen.
    EXPECT_FALSE(page->appBarBack()->isVisibleTo(page)) << "no way back from the first wallet";
    EXPECT_EQ(page->createTileFace()->label(), "Create a new wallet");

    tap(page->createTile());
    ASSERT_TRUE(runUntil([&] { return onScreen(page, WelcomeScreen::success); }));
    const Json call = onlyCreateCall();
    EXPECT_EQ(str(call, "name"), "wallet1");
    EXPECT_EQ(str(call, "customMnemonic"), "");
    EXPECT_EQ(str(call, "passphrase"), "");
    // As with str, a missing account reads as 0, so the default passes whether it is sent or left
    // out.
    EXPECT_EQ(call.value("account", 0), 0);
    EXPECT_EQ(str(call, "derivationPath"), "");
    // The expected look is worked out again from "wallet1", the name checked above, so the check
    // holds as long as the gradient follows from that name alone.
    EXPECT_EQ(str(call, "gradientJson"), WalletGradient::fromWalletId("wallet1").toJsonString());
    // GenerateWallet belongs to the Bitcoin Core way of creating, which a later case takes; it
    // must stay out of this one.
    EXPECT_TRUE(payloads("GenerateWallet").empty());
    savePageShot(window.get(), QStringLiteral("create-wallet-success"));

    page->continueButton()->click();
    // The callback may come after the click returns, hence the wait. Comparing with exactly 1
    // leaves no room for a second call seen by then.
    ASSERT_TRUE(pollUntil([&] { return resumed == 1; }));
}

// First lets the wallet manager come up late, then never. In both halves the create call must not
// go out before a status probe has succeeded.
TEST_F(CreateWalletPageTest, TheCreateCallWaitsForTheWalletManagerOneProbeAtATimeForAtMostSixtySeconds) {
    VeskCreateWalletPage *page = openCreate();
    // Answers on the third probe.
    fault("GetWalletStatus", Json{{"code", "unavailable"}, {"message", "starting"}}, 2);
    tap(page->createTile());
    // A short limit of 200 ms on the clock, so that the waiting label is caught while the first
    // probes are still being refused.
    ASSERT_TRUE(runUntil([&] { return page->createTileFace()->label() == "Connecting to dorvaned…"; }, 200));
    EXPECT_TRUE(page->createTileFace()->isBusy());
    EXPECT_TRUE(payloads("CreateElectrumWallet").empty());
    ASSERT_TRUE(runUntil([&] { return onScreen(page, WelcomeScreen::success); }, 3000));
    // Two probes used up the fault and a third had to succeed, so fewer than three would mean that
    // creating did not wait.
    EXPECT_GE(callCount("GetWalletStatus"), 3);
    EXPECT_EQ(payloads("CreateElectrumWallet").size(), 1u);

    // Each row bounds the probes in one 60-second wait. A refusal comes back at once, and 121
    // amounts to one every half second with both ends counted; an answer held back for 600000 ms
    // outlasts the whole wait, and 31 amounts to one every two seconds.
    const struct {
        const char *what;
        Json fault;
        int maxProbes;
    } cases[] = {
        {"always failing",
         Json{{"method", "GetWalletStatus"}, {"error", {{"code", "unavailable"}, {"message", "down"}}}}, 121},
        {"never answering", Json{{"method", "GetWalletStatus"}, {"delayMs", 600000}}, 31},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The old page goes, and its deletion is carried out, before the daemon is reset; so it
        // cannot add calls of its own to the next case's count.
        router->pop();
        flushDeletes();
        daemon.post("/reset", Json::object());
        page = openCreate();
        // Set after openCreate, which itself waits for the daemon's answer about existing wallets;
        // a fault set earlier could disturb the opening instead of the create step.
        daemon.post("/faults", c.fault);
        tap(page->createTile());
        // Stops one second short of the limit, where the page must still be connecting without an
        // error. The next wait then carries the clock across it, which pins the limit from both
        // sides.
        advance(clock, VeskCreateWalletViewModel::kReadyLimitMs - 1000, 250);
        EXPECT_TRUE(page->model().connecting());
        EXPECT_FALSE(page->initialError()->isVisibleTo(page));
        ASSERT_TRUE(runUntil([&] { return page->initialError()->isVisibleTo(page); }, 2000));
        EXPECT_EQ(page->initialError()->text(), "Backend not ready after 60s — try again");
        // Giving up must not let the create call slip out afterwards: an error on screen with a
        // wallet made behind it would mislead the user.
        EXPECT_TRUE(payloads("CreateElectrumWallet").empty());
        EXPECT_LE(callCount("GetWalletStatus"), c.maxProbes) << "one probe at a time";
        EXPECT_EQ(page->createTileFace()->label(), "Create a new wallet");
        EXPECT_FALSE(page->createTileFace()->isBusy());
        // A tile that offers an accessible action can be pressed, and that is the same way in that
        // tap uses.
        EXPECT_TRUE(page->pasteTile()->accessibleActionNames().size() > 0) << "the tiles work again";
        EXPECT_TRUE(page->createTile()->accessibleActionNames().size() > 0);
    }
}

// Separates the inputs that are tidied from the one that is not: blanks in the phrase and round
// the path go, while the passphrase keeps each of its characters.
TEST_F(CreateWalletPageTest, RestoreSendsTheCountedWordsJoinedBySingleBlanksAndThePassphraseAsTyped) {
    VeskCreateWalletPage *page = openCreate();
    tap(page->pasteTile());
    ASSERT_TRUE(onScreen(page, WelcomeScreen::restore));
    EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("restorePanel"))) << "the shell's restore panel";
    EXPECT_EQ(page->passphraseField()->lineEdit()->echoMode(), QLineEdit::Password) << "hidden at start";
    page->passphraseToggle()->click();
    EXPECT_EQ(page->passphraseField()->lineEdit()->echoMode(), QLineEdit::Normal);
    page->passphraseToggle()->click();
    EXPECT_EQ(page->passphraseField()->lineEdit()->echoMode(), QLineEdit::Password);

    QStringList words = kTwelve.split(' ');
    // The twelve words in groups of four, with blanks in front, double blanks, a tab, a line break
    // and a trailing end. Splitting at single blanks would give empty words here and a wrong
    // count.
    const QString messy = QStringLiteral("  ") + words.mid(0, 4).join("  ") + QStringLiteral("\t") +
                          words.mid(4, 4).join(' ') + QStringLiteral("\n") + words.mid(8).join(' ') +
                          QStringLiteral(" \n");
    typeSeed(page, messy);
    page->passphraseField()->setText(QStringLiteral(" p "));
    page->accountField()->setText(QStringLiteral("7"));
    page->pathField()->setText(QStringLiteral("  m/84'/0'/0'  "));
    page->restoreButton()->click();
    ASSERT_TRUE(runUntil([&] { return onScreen(page, WelcomeScreen::success); }));
    const Json call = onlyCreateCall();
    EXPECT_EQ(str(call, "customMnemonic"), kTwelve);
    // In BIP-39 the passphrase goes into the seed as it is, so trimming " p " to "p" would open a
    // different wallet.
    EXPECT_EQ(str(call, "passphrase"), " p ");
    EXPECT_EQ(call.value("account", 0), 7);
    // The two blanks at each end are gone, the path between them is unchanged.
    EXPECT_EQ(str(call, "derivationPath"), "m/84'/0'/0'");

    // Looks for the phrase in the form it was sent, words joined by single blanks, which is how a
    // logged request would carry it.
    const QString text = logged();
    EXPECT_FALSE(text.contains(kTwelve)) << text.toStdString();
}

// Reads the line breaks from the text layout itself, so the check does not depend on a picture or
// on the width of a font.
TEST_F(CreateWalletPageTest, APastedPhraseWrapsBetweenItsWordsNeverInsideOne) {
    VeskCreateWalletPage *page = openCreate(WelcomeScreen::restore);
    // Two copies make 24 words, to be long enough for more than one line; the assertion on
    // lineCount below keeps the loop from passing with nothing to look at.
    const QString phrase = kTwelve + QLatin1Char(' ') + kTwelve;
    typeSeed(page, phrase);
    QPlainTextEdit *edit = page->seedField()->textEdit();
    // The phrase has no line break, so it is one block, and positions in that block are positions
    // in the phrase.
    const QTextBlock block = edit->document()->firstBlock();
    edit->document()->documentLayout()->blockBoundingRect(block); // lays the phrase out
    const QTextLayout *layout = block.layout();
    ASSERT_GT(layout->lineCount(), 1);
    // Starts at the second line, since the first begins at 0 and has no character before it. A
    // line starting at position 40, say, needs a blank at 39; a letter there would mean a word was
    // cut in two.
    for (int i = 1; i < layout->lineCount(); ++i) {
        const int start = layout->lineAt(i).textStart();
        EXPECT_EQ(phrase.at(start - 1), QLatin1Char(' ')) << "line " << i << " starts inside a word";
    }
}

// Runs the bad inputs one after another on the same page, so each round must also leave the page
// without an error for the next.
TEST_F(CreateWalletPageTest, BadInputIsRefusedInWordsBeforeAnythingIsSentAndTypingClearsTheError) {
    VeskCreateWalletPage *page = openCreate(WelcomeScreen::restore);
    // "acid" is itself in the BIP-39 word list, so the number of words is wrong here, not the
    // spelling of one.
    const QString thirteen = kTwelve + QStringLiteral(" acid");
    const QString invalid = QStringLiteral("Invalid mnemonic format. Enter 12, 15, 18, 21 or 24 words.");
    // An empty shown means that the text is checked by its start and by the limit it names.
    // 4294967296 is one more than the largest unsigned 32-bit number, 4294967295, and sixty nines
    // do not fit in 64 bits either, so both need refusing without wrapping round.
    const struct {
        const char *what;
        QString seed;
        QString account;
        QString shown;
    } cases[] = {
        {"13 words", thirteen, QString(), invalid},
        {"empty", QString(), QString(), invalid},
        {"blank", QStringLiteral(" \t\n "), QString(), invalid},
        {"account past 32 bits", kTwelve, QStringLiteral("4294967296"), QString()},
        {"a very long account", kTwelve, QString(60, QLatin1Char('9')), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        typeSeed(page, c.seed);
        page->accountField()->setText(c.account);
        page->restoreButton()->click();
        ASSERT_TRUE(pollUntil([&] { return page->restoreError()->isVisibleTo(page); }));
        if (!c.shown.isEmpty()) EXPECT_EQ(page->restoreError()->text(), c.shown);
        else {
            EXPECT_TRUE(page->restoreError()->text().startsWith("Failed to generate wallet: "));
            EXPECT_TRUE(page->restoreError()->text().contains("4294967295"))
                << page->restoreError()->text().toStdString();
        }
        // Gives a call that was wrongly started time to arrive; looking at once could find the log
        // empty too early.
        settle();
        EXPECT_TRUE(daemon.calls().empty()) << "nothing sent";
        EXPECT_EQ(page->accountField()->text(), c.account) << "input kept";
        // Typing in the phrase clears the error.
        QTest::keyClicks(page->seedField()->textEdit(), " ");
        // The model drops the error within the key press, while the label follows on a redraw and
        // needs the wait after this. Without that wait the next round could take the old error for
        // its own.
        EXPECT_FALSE(page->model().error());
        EXPECT_TRUE(pollUntil([&] { return !page->restoreError()->isVisibleTo(page); }));
    }
}

// Covers three things in turn: the cards shown for the first mode, the calls made for Bitcoin
// Core, and an open page losing its cards when the mode changes.
TEST_F(CreateWalletPageTest, TheOfferedKindsFollowTheNodeModeAndBitcoinCoreGeneratesThenNamesTheWallet) {
    auto nodeMode = std::make_shared<NodeModeProvider>(log.logger());
    locator().registerSingleton(nodeMode);
    // Loaded before the page opens, so that the cards are there from the first drawing.
    awaitTask(nodeMode->load());
    VeskCreateWalletPage *page = openCreate();
    ASSERT_EQ(page->initialCards()->cards().size(), 2);
    EXPECT_TRUE(page->initialCards()->isVisibleTo(page));
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("walletTypeHeader")));
    // The cards come in a fixed order that the indexes here rely on: 0 is Bitcoin Core and 1 is
    // Electrum.
    EXPECT_TRUE(page->initialCards()->cards()[1]->isSelected()) << "Electrum preselected";
    savePageShot(window.get(), QStringLiteral("create-wallet-initial-cards"));

    tap(page->findChild<VeskTappable *>(QStringLiteral("walletKindBitcoinCore")));
    EXPECT_EQ(page->model().selected(), InitialWalletProvider::bitcoinCore);
    EXPECT_TRUE(page->initialCards()->cards()[0]->isSelected());
    tap(page->createTile());
    ASSERT_TRUE(runUntil([&] { return onScreen(page, WelcomeScreen::success); }));
    QStringList order;
    for (const Json &call : daemon.calls()) {
        // Keeps what follows the last slash of the logged method, so "some.Service/GenerateWallet"
        // becomes "GenerateWallet".
        const QString method = QString::fromStdString(call["method"].get<std::string>()).section('/', -1);
        if (method == "GenerateWallet" || method == "UpdateWalletMetadata" || method == "CreateElectrumWallet")
            order << method;
    }
    // Compares the whole filtered list, so it proves the order, that neither call was repeated,
    // and that CreateElectrumWallet was not made.
    EXPECT_EQ(order, QStringList({"GenerateWallet", "UpdateWalletMetadata"}));
    EXPECT_EQ(str(payloads("UpdateWalletMetadata").front(), "name"), "wallet1");
    // The phrase the daemon generated is on no screen and in no log line.
    const std::string mnemonic = daemon.calls("GenerateWallet").front()["response"].value("mnemonic", "");
    // Needed before the search: contains finds an empty string in any text, so a missing phrase
    // would look like a leak.
    ASSERT_FALSE(mnemonic.empty());
    EXPECT_FALSE(logged().contains(QString::fromStdString(mnemonic)));

    router->pop();
    flushDeletes();
    // Changes the mode at the daemon while the provider still holds the old one. The new page
    // therefore opens with two cards, and they go when the provider loads again.
    daemon.post("/state/wallets/node-mode", Json{{"mode", int(walletmanager::v1::NODE_MODE_LIGHT)}});
    page = openCreate();
    EXPECT_EQ(page->initialCards()->cards().size(), 2);
    awaitTask(nodeMode->load());
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->initialCards()->cards().isEmpty()) << "rebuilt at once";
    EXPECT_FALSE(page->initialCards()->isVisibleTo(page));
    EXPECT_FALSE(page->restoreCards()->isVisibleTo(page));
    tap(page->createTile());
    ASSERT_TRUE(runUntil([&] { return onScreen(page, WelcomeScreen::success); }));
    // With no kind on offer the tile creates an Electrum wallet. openCreate emptied the log, so
    // the Bitcoin Core calls above do not count.
    EXPECT_EQ(payloads("CreateElectrumWallet").size(), 1u);
}

// The status probe is left working, so the failure comes from the create call itself and not from
// the wait before it.
TEST_F(CreateWalletPageTest, AFailedCreateShowsTheDaemonsWordsAndKeepsTheInputs) {
    VeskCreateWalletPage *page = openCreate();
    page->accountField()->setText(QStringLiteral("3"));
    fault("CreateElectrumWallet", Json{{"code", "internal"}, {"message", "disk full"}});
    tap(page->createTile());
    ASSERT_TRUE(runUntil([&] { return page->initialError()->isVisibleTo(page); }));
    EXPECT_EQ(page->initialError()->text(), "Failed to generate wallet: disk full");
    EXPECT_TRUE(onScreen(page, WelcomeScreen::initial));
    // The account was typed before the tap; keeping it lets the user try again without filling in
    // the form twice.
    EXPECT_EQ(page->accountField()->text(), "3");
    EXPECT_FALSE(page->model().generating());
    savePageShot(window.get(), QStringLiteral("create-wallet-initial-error"));
}

// Three ways back are told apart: the bar's arrow, the back button of a page opened on restore,
// and the same button after the initial screen was visited.
TEST_F(CreateWalletPageTest, WithAWalletTheBackWaysFollowWhereThePageWasOpened) {
    // Made before the page opens, since openCreate waits for the answer to whether a wallet
    // exists.
    wallets("create", Json{{"name", "Main"}});
    VeskCreateWalletPage *page = openCreate(WelcomeScreen::initial, true);
    ASSERT_TRUE(pollUntil([&] { return page->model().hasExistingWallet(); }));
    // The page draws the model's answer on a queued call: wait for what it shows.
    EXPECT_TRUE(pollUntil([&] { return page->initialTitle()->title()->text() == "Add a wallet"; }, 20000));
    ASSERT_TRUE(pollUntil([&] { return page->appBarBack()->isVisibleTo(page); }, 20000));
    page->appBarBack()->click();
    ASSERT_TRUE(pollUntil([&] { return router->stackNames() == QStringList({kBelow}); }));

    // Opened on the restore screen: "← Back" pops the page.
    page = openCreate(WelcomeScreen::restore);
    EXPECT_TRUE(pollUntil([&] { return page->appBarBack()->isVisibleTo(page); }, 20000));
    EXPECT_TRUE(pollUntil([&] { return page->derivation()->parentWidget()->isVisibleTo(page); }, 20000));
    savePageShot(window.get(), QStringLiteral("create-wallet-restore"));
    page->backButton()->click();
    ASSERT_TRUE(pollUntil([&] { return router->stackNames() == QStringList({kBelow}); }));

    // After a visit to the initial screen, it returns there instead; the derivation inputs go along.
    page = openCreate(WelcomeScreen::restore);
    // This visit is what changes the later back button from leaving the page to returning to the
    // initial screen.
    page->setScreen(WelcomeScreen::initial);
    page->accountField()->setText(QStringLiteral("5"));
    tap(page->pasteTile());
    EXPECT_EQ(page->accountField()->text(), "5");
    page->backButton()->click();
    EXPECT_TRUE(onScreen(page, WelcomeScreen::initial));
    // The page is still on top, so going back changed its screen and did not pop the route.
    EXPECT_EQ(router->topPage(), page);
}

TEST_F(CreateWalletPageTest, ContinueWithoutACallbackPopsOrLeavesTheHomeRouteAlone) {
    // Beneath another page: Continue pops.
    VeskCreateWalletPage *page = openCreate(WelcomeScreen::initial, true);
    // Jumps straight to the success screen, as the subject is where Continue leads and not how the
    // wallet was made.
    page->setScreen(WelcomeScreen::success);
    page->continueButton()->click();
    ASSERT_TRUE(pollUntil([&] { return router->stackNames() == QStringList({kBelow}); }));
    router->pop();
    flushDeletes();

    // Alone: the stack becomes the home route alone.
    VeskCreateWalletPage::Params params;
    // A plain route from the test's table serves as home, so that arriving there can be read from
    // stackNames.
    params.homeRoute = RouteValue(QString::fromLatin1(kBelow));
    auto *alone = new VeskCreateWalletPage(params, router.get());
    // This page is built by hand to set homeRoute and is in no outlet, so the test owns it. It is
    // destroyed when the test body ends, before TearDown drops the router it points to.
    std::unique_ptr<QWidget> owner(alone);
    // Puts one entry on the emptied stack, so the page finds nothing beneath to pop to and has to
    // replace the stack.
    router->pushEntry(VeskCreateWalletRoute(restoreOptions));
    pollUntil([&] { return router->stack().size() == 1; });
    alone->setScreen(WelcomeScreen::success);
    alone->continueButton()->click();
    ASSERT_TRUE(pollUntil([&] { return router->stackNames() == QStringList({kBelow}); }));
}

// In every look each screen shows its title and its way on whole inside the
// window (a picture of each with RIDOVUVI_PAGE_SHOTS, for scripts/page-pictures).
TEST_F(CreateWalletPageTest, EveryScreenShowsItsTitleAndItsWayOnInsideTheWindowInEveryLook) {
    const struct {
        WelcomeScreen screen;
        QStringList texts;
    } screens[] = {
        {WelcomeScreen::initial, {"Set up your wallet", "Create a new wallet", "Paste a seed phrase"}},
        {WelcomeScreen::restore, {"Paste your seed phrase"}}, // its form scrolls
        {WelcomeScreen::success, {"Wallet Created", "Continue"}},
    };
    // Four looks with three screens each make twelve pictures, their names told apart by the two
    // numbers at the end.
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2, VeskThemeStyle::win95}) {
        SCOPED_TRACE(int(style));
        KitTestLook look(style);
        // Opened after the look is set and popped before the look object leaves scope, so one page
        // lives in one look from start to end.
        VeskCreateWalletPage *page = openCreate();
        for (const auto &s : screens) {
            SCOPED_TRACE(int(s.screen));
            page->setScreen(s.screen);
            QCoreApplication::processEvents();
            expectShownInside(window.get(), s.texts);
            savePageShot(window.get(), QStringLiteral("create-wallet-%1-%2").arg(int(style)).arg(int(s.screen)));
        }
        router->pop();
        flushDeletes();
    }
}

} // namespace

// From the keyboard the page reads top to bottom: the wallet type (one stop,
// a radio group whose arrows choose), then the two tiles.
TEST_F(CreateWalletPageTest, TheWalletTypeIsOneStopBeforeTheTilesAndTheArrowsChooseIt) {
    auto nodeMode = std::make_shared<NodeModeProvider>(log.logger());
    locator().registerSingleton(nodeMode);
    awaitTask(nodeMode->load());
    VeskCreateWalletPage *page = openCreate();
    ASSERT_EQ(page->initialCards()->cards().size(), 2);
    // Searched inside initialCards, since the restore screen has a set of cards of its own.
    auto *electrum = page->initialCards()->findChild<VeskTappable *>(QStringLiteral("walletKindElectrum"));
    auto *core = page->initialCards()->findChild<VeskTappable *>(QStringLiteral("walletKindBitcoinCore"));
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(page->initialCards());
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Wallet type");

    QStringList walked;
    // Starts on the preselected card. Two Tabs then have to reach both tiles; a Bitcoin Core card
    // with a stop of its own would use up one of them.
    electrum->setFocus(Qt::TabFocusReason);
    walked << QApplication::focusWidget()->objectName();
    for (int i = 0; i < 2; ++i) {
        pressKey(Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, QStringList({"walletKindElectrum", "createTile", "pasteTile"}))
        << "the chosen kind is the group's one stop, and the tiles come after it";
    // Two steps back from pasteTile: over createTile to the group, which must be entered at its
    // chosen card.
    pressKey(Qt::Key_Backtab);
    pressKey(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), electrum);
    // Electrum is the lower of the two cards, so Up leads to Bitcoin Core and Down leads back;
    // focus and choice move together.
    pressKey(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), core);
    EXPECT_EQ(page->model().selected(), InitialWalletProvider::bitcoinCore) << "the arrow chose it";
    // The checked state is read from the card, which may be redrawn only after the model has
    // changed, so the queued events run first.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(core)->state().checked);
    pressKey(Qt::Key_Down);
    EXPECT_EQ(page->model().selected(), InitialWalletProvider::electrum);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "createTile");
}

// The "Advanced derivation" header's focus ring keeps room round its texts as
// a button's does round its label (12 px at the sides, 8 px above and below),
// on both screens that show it, in every look and at 100 % and 200 %.
TEST_F(CreateWalletPageTest, TheDerivationHeadersRingKeepsRoomRoundItsTextsAsAButtonsDoes) {
    // Declared outside the loops, so it outlives each look and text scale set within them.
    KitLookAndScaleKept kept;
    // Four looks, two scales and two screens give sixteen rounds, each with a new page opened
    // after the look and scale are set.
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2, VeskThemeStyle::win95})
        for (const qreal scale : {1.0, 2.0})
            for (const WelcomeScreen screen : {WelcomeScreen::initial, WelcomeScreen::restore}) {
                SCOPED_TRACE(toName(style).toStdString() + " at " + std::to_string(scale) + " on screen " +
                             std::to_string(int(screen)));
                KitTestLook look(style);
                VeskTheme::application().setTextScale(scale);
                VeskCreateWalletPage *page = openCreate(screen);
                VeskCollapsible *section = page->derivation();
                ASSERT_TRUE(section);
                focusOn(section);
                VeskFocusRing::markKeyboardUse(section);
                QCoreApplication::processEvents();
                VeskFocusRing *ring = VeskFocusRing::current();
                ASSERT_TRUE(ring && ring->isVisible());
                // Makes sure the ring measured below goes round this header and not round a widget
                // that had the focus before.
                ASSERT_EQ(ring->target(), section);
                // The ring line's inner edge, and the texts it goes round.
                const qreal half = VeskFocusRing::kWidth / 2;
                const QRectF inner = ring->ringRect().adjusted(half, half, -half, -half);
                // Grows to cover each visible, non-empty text of the header; texts inside the
                // section's content are left out. Positions are mapped to the ring's parent, the
                // coordinates ringRect is in, or the distances would mean nothing.
                QRectF texts;
                for (VeskTextView *t : section->findChildren<VeskTextView *>())
                    if (t->isVisible() && !t->text().isEmpty() && !section->content()->isAncestorOf(t))
                        texts |= QRectF(t->mapTo(ring->parentWidget(), QPoint(0, 0)), t->size());
                // Without a single text found the rectangle stays empty and the distances below
                // would be measured from the origin.
                ASSERT_FALSE(texts.isEmpty());
                // The limits stay 12 and 8 at both scales: the room may grow with the text but
                // must not fall below them.
                EXPECT_GE(texts.left() - inner.left(), 12) << "room at the left";
                EXPECT_GE(texts.top() - inner.top(), 8) << "room above";
                EXPECT_GE(inner.bottom() - texts.bottom(), 8) << "room below";
                EXPECT_GE(inner.right() - texts.right(), 12) << "room at the right";
                savePageShot(window.get(), QStringLiteral("derivation-ring-%1-%2-%3")
                                               .arg(toName(style))
                                               .arg(qRound(scale * 100))
                                               .arg(int(screen)));
                router->pop();
                flushDeletes();
            }
}
