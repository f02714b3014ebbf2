// The unlock page as the password guard shows it, typed into as a person
// would, against the stand-in's locked wallet store.
#include "tests/support/DebugLogFile.h"
#include "tests/ui/pages/wallet/WalletPageFixture.h"
#include "ui/pages/wallet/BootTitle.h"
#include "ui/pages/wallet/UnlockWalletPage.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

const QString kPassword = QStringLiteral("hunter22");

class UnlockWalletPageTest : public WalletPageTest {
protected:
    void SetUp() override {
        WalletPageTest::SetUp();
        wallets("create", Json{{"name", "Main"}});
        wallets("encrypt", Json{{"password", kPassword.toStdString()}});
    }
    UnlockWalletPage *openUnlock() {
        auto *page = qobject_cast<UnlockWalletPage *>(open(UnlockWalletRoute(), true));
        EXPECT_TRUE(page);
        return page;
    }
    QLineEdit *field(UnlockWalletPage *page) { return page->passwordField()->lineEdit(); }
    bool closed() {
        return pollUntil([&] { return router->stackNames() == QStringList({kBelow}); });
    }
    // The page and a new wallet reader (which the attempts pass through) log
    // to log: the window's file logger over a real debug.log.
    void logTo(DebugLogFile &log) {
        locator().unregister<Logger>();
        locator().registerSingleton<Logger>(log.logger());
        reader->dispose();
        locator().unregister<WalletReaderProvider>();
        reader = std::make_shared<WalletReaderProvider>();
        locator().registerSingleton(reader);
    }
    // The unlock page over a locked wallet and a daemon without faults (then
    // arrange), its field focused; nullptr and a failure when it is not.
    UnlockWalletPage *openLocked(const std::function<void()> &arrange = {}) {
        daemon.post("/reset", Json::object());
        wallets("lock");
        reader->clearState();
        if (arrange) arrange();
        UnlockWalletPage *page = openUnlock();
        if (!page) return nullptr;
        if (!pollUntil([&] { return QApplication::focusWidget() == field(page); })) {
            ADD_FAILURE() << "the password field is not focused";
            return nullptr;
        }
        return page;
    }
    // Waits out the reader's wait for the wallets of an unlock.
    void runUntil(const std::function<bool()> &done) {
        for (int i = 0; i < 200 && !done(); ++i) advance(clock, 50, 50);
    }
};

TEST_F(UnlockWalletPageTest, TypingThePasswordUnlocksByItselfAndClosesOnlyThisPage) {
    UnlockWalletPage *page = openUnlock();
    ASSERT_TRUE(pollUntil([&] { return QApplication::focusWidget() == field(page); })) << "focused at open";
    EXPECT_EQ(field(page)->echoMode(), QLineEdit::Password);
    // Each keystroke tries the text so far; a wrong one fails without a word.
    QTest::keyClicks(field(page), kPassword.chopped(1));
    ASSERT_TRUE(
        pollUntil([&] { return callCount("UnlockWallet") == int(kPassword.size()) - 1 && unansweredCalls() == 0; }));
    EXPECT_FALSE(page->errorLine()->isVisibleTo(page));
    QTest::keyClicks(field(page), kPassword.right(1));
    runUntil([&] { return router->stackNames() == QStringList({kBelow}); });
    ASSERT_TRUE(closed()) << "no Decrypt pressed";
    settle(200);
    EXPECT_EQ(router->stackNames(), QStringList({kBelow})) << "the page beneath stays";
    EXPECT_EQ(callCount("UnlockWallet"), int(kPassword.size()));
    EXPECT_TRUE(reader->isWalletUnlocked());

    // No wrong text typed on the way was reported: neither its text nor a
    // line of its own (lines would count the password's letters).
    const QString text = logged();
    EXPECT_EQ(log.count(Logger::Level::Debug, "_tryAutoDecrypt: Wrong password"), 0) << text.toStdString();
    EXPECT_FALSE(text.contains(kPassword.chopped(1))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("length"), Qt::CaseInsensitive)) << text.toStdString();
    for (const QString &line : log.lines())
        if (line.contains(QStringLiteral("Wrong password"))) {
            EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("\\d")))) << line.toStdString();
        }
}

TEST_F(UnlockWalletPageTest, OnlyTheAttemptForTheNewestTextCountsAndItsFailureIsOnlyLogged) {
    UnlockWalletPage *page = openUnlock();
    // The right password on its way (slowly) while the user types on: its
    // success no longer counts, and the page stays.
    field(page)->setText(kPassword.chopped(1));
    daemon.post("/faults", Json{{"method", "UnlockWallet"}, {"delayMs", 400}, {"times", 1}});
    QTest::keyClicks(field(page), kPassword.right(1));
    QTest::keyClicks(field(page), "x");
    ASSERT_TRUE(pollUntil([&] { return callCount("UnlockWallet") == 2; }));
    ASSERT_TRUE(pollUntil([&] { return daemon.get("/state")["wallets"]["unlocked"].get<bool>(); }, 5000));
    advance(clock, 3000); // the reader's wait for the wallets of that unlock
    EXPECT_EQ(router->topPage(), page) << "the older attempt's success is ignored";
    EXPECT_FALSE(page->errorLine()->isVisibleTo(page));

    // A failure other than a wrong password: an error line in the log with a stack, nothing shown.
    wallets("lock");
    fault("UnlockWallet", Json{{"code", "internal"}, {"message", "store unreadable"}}, 1);
    QTest::keyClick(field(page), Qt::Key_Backspace);
    runUntil([&] { return log.has(Logger::Level::Error, "Auto-decrypt error: "); });
    ASSERT_TRUE(log.has(Logger::Level::Error, "Auto-decrypt error: ")) << logged().toStdString();
    EXPECT_TRUE(logged().contains("store unreadable"));
    EXPECT_TRUE(logged().contains("#0 ")) << "the stack follows the error";
    EXPECT_FALSE(page->errorLine()->isVisibleTo(page));
    EXPECT_EQ(router->topPage(), page);
    EXPECT_FALSE(logged().contains(kPassword)) << logged().toStdString();
}

TEST_F(UnlockWalletPageTest, EveryFailureShowsInWordsAndTheFieldIsEmptiedOnlyForAWrongPassword) {
    const struct {
        const char *what;
        QString typed;
        std::function<void()> arrange;
        QString shown;
        int calls;
        bool emptied;
    } cases[] = {
        {"empty", QString(), nullptr, QStringLiteral("Please enter your password"), 0, false},
        {"wrong", QStringLiteral("letmein"), nullptr, QStringLiteral("Incorrect password. Please try again."), 1, true},
        {"faulted", kPassword,
         [this] {
             fault("UnlockWallet", Json{{"code", "internal"}, {"message", "store unreadable"}}, 1);
         },
         QStringLiteral("Error unlocking wallet: store unreadable"), 1, false},
        {"wallets never load", kPassword,
         [this] {
             fault("ListWallets", Json{{"code", "unavailable"}, {"message", "busy"}});
             daemon.post("/streams/silence", Json{{"method", "WatchWalletData"}, {"on", true}});
         },
         QStringLiteral("Error unlocking wallet: the wallet unlocked, but its wallets did not load"), 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        UnlockWalletPage *page = openLocked([&] {
            clearCalls();
            if (c.arrange) c.arrange();
        });
        ASSERT_TRUE(page);
        // Set, not typed: only the Decrypt asks the daemon here.
        field(page)->setText(c.typed);
        // Where the focus goes while the Decrypt runs: each move is a focus
        // a screen reader speaks.
        QStringList focusMoves;
        const auto watch = QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget *, QWidget *now) {
            focusMoves << (now ? now->objectName() + QLatin1Char('/') + now->accessibleName() : QStringLiteral("none"));
        });
        QTest::keyClick(field(page), Qt::Key_Return);
        runUntil([&] { return page->errorLine()->isVisibleTo(page); });
        ASSERT_TRUE(pollUntil([&] { return page->errorLine()->isVisibleTo(page); }));
        QObject::disconnect(watch);
        EXPECT_EQ(focusMoves.join(QStringLiteral(", ")).toStdString(), "")
            << "the focus stays in the field while the Decrypt runs";
        EXPECT_EQ(page->errorLine()->text(), c.shown);
        EXPECT_EQ(callCount("UnlockWallet"), c.calls);
        EXPECT_EQ(field(page)->text(), c.emptied ? QString() : c.typed);
        EXPECT_TRUE(field(page)->isEnabled()) << "enabled again";
        EXPECT_EQ(QApplication::focusWidget(), field(page)) << "the focus is back in the field";
        EXPECT_FALSE(page->decryptButton()->isLoading());
        EXPECT_EQ(router->topPage(), page) << "the page stays";

        // Typing clears the error at once; the right password closes the page by itself.
        daemon.post("/reset", Json::object());
        field(page)->clear();
        QTest::keyClicks(field(page), kPassword.left(1));
        EXPECT_TRUE(pollUntil([&] { return !page->errorLine()->isVisibleTo(page); }));
        QTest::keyClicks(field(page), kPassword.mid(1));
        runUntil([&] { return router->stackNames() == QStringList({kBelow}); });
        ASSERT_TRUE(closed());
        router->pop();
        flushDeletes();
    }
    EXPECT_FALSE(logged().contains(kPassword)) << logged().toStdString();
}

TEST_F(UnlockWalletPageTest, APasswordTheDaemonRepeatsReachesNeitherDebugLogNorTheScreenAndNoAttemptTellsItsLength) {
    DebugLogFile debugLog;
    logTo(debugLog);
    // The daemon's error repeats the password it was sent, in both letter cases.
    const QString echo =
        QStringLiteral("unlock failed for password %1 (as typed: %2)").arg(kPassword.toUpper(), kPassword);
    const struct {
        const char *what;
        bool pressDecrypt;
        const char *logged;
    } cases[] = {
        {"typed: the attempt for the whole text fails", false, "Auto-decrypt error: "},
        {"Decrypt pressed", true, "WalletReaderProvider: unlock failed: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        UnlockWalletPage *page = openLocked();
        ASSERT_TRUE(page);
        const auto count = [&](const QString &line) { return int(debugLog.contents().count(line)); };
        const QString failed = QString::fromLatin1(c.logged);
        const int failedBefore = count(failed);
        // A wrong attempt first, typed key by key; then every attempt answered,
        // so that the daemon's one failure meets the next call.
        clearCalls();
        QTest::keyClicks(field(page), kPassword.chopped(1));
        ASSERT_TRUE(pollUntil(
            [&] { return callCount("UnlockWallet") == int(kPassword.size()) - 1 && unansweredCalls() == 0; }));
        fault("UnlockWallet", Json{{"code", "internal"}, {"message", echo.toStdString()}}, 1);
        if (c.pressDecrypt) {
            field(page)->setText(kPassword);
            QTest::keyClick(field(page), Qt::Key_Return);
            runUntil([&] { return page->errorLine()->isVisibleTo(page); });
            ASSERT_TRUE(pollUntil([&] { return page->errorLine()->isVisibleTo(page); }));
            EXPECT_EQ(page->errorLine()->text(),
                      QStringLiteral("Error unlocking wallet: unlock failed for password [redacted] (as typed: "
                                     "[redacted])"));
            EXPECT_EQ(field(page)->text(), kPassword) << "the typed text stays";
        } else {
            QTest::keyClicks(field(page), kPassword.right(1));
        }
        runUntil([&] { return count(failed) > failedBefore; });
        ASSERT_GT(count(failed), failedBefore) << debugLog.contents().toStdString();
        router->pop();
        router->pop();
        flushDeletes();
    }
    settle(200);
    const QString text = debugLog.contents();
    EXPECT_TRUE(text.contains(QStringLiteral("unlock failed for password [redacted] (as typed: [redacted])")))
        << "the daemon's words stay, the password goes: " << text.toStdString();
    EXPECT_FALSE(text.contains(kPassword, Qt::CaseInsensitive)) << text.toStdString();
    for (int typed = 1; typed <= kPassword.size(); ++typed)
        EXPECT_FALSE(text.contains(QStringLiteral("(length %1)").arg(typed))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("length"), Qt::CaseInsensitive)) << text.toStdString();
}

TEST_F(UnlockWalletPageTest, NothingTypedReachesDebugLogInAnyFormWhateverItsLengthOrFirstLetters) {
    DebugLogFile debugLog;
    logTo(debugLog);
    // Wrong passwords typed key by key: one that begins with the program's
    // own word "wrong", and one too short for the held-value redaction. The
    // daemon then repeats the typed text in an error, to an attempt typed
    // and to a Decrypt pressed.
    const struct {
        const char *what;
        QString typed;
        bool pressDecrypt;
    } cases[] = {
        {"begins with a word the program writes", QStringLiteral("wrongful-secret-77"), false},
        {"three characters, typed", QStringLiteral("Zq7"), false},
        {"three characters, Decrypt pressed", QStringLiteral("Zq7"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        UnlockWalletPage *page = openLocked();
        ASSERT_TRUE(page);
        const qsizetype before = debugLog.contents().size();
        clearCalls();
        // As a person types: each key's attempt answered before the next key.
        for (int typed = 1; typed < c.typed.size(); ++typed) {
            QTest::keyClick(field(page), c.typed.at(typed - 1).toLatin1());
            ASSERT_TRUE(pollUntil([&] { return callCount("UnlockWallet") == typed && unansweredCalls() == 0; }));
            settle(20);
        }
        const QString echo = QStringLiteral("unlock failed for password %1").arg(c.typed);
        fault("UnlockWallet", Json{{"code", "internal"}, {"message", echo.toStdString()}}, 1);
        if (c.pressDecrypt) {
            field(page)->setText(c.typed);
            QTest::keyClick(field(page), Qt::Key_Return);
            runUntil([&] { return page->errorLine()->isVisibleTo(page); });
            ASSERT_TRUE(pollUntil([&] { return page->errorLine()->isVisibleTo(page); }));
            EXPECT_EQ(page->errorLine()->text(),
                      QStringLiteral("Error unlocking wallet: unlock failed for password [redacted]"));
        } else {
            QTest::keyClicks(field(page), c.typed.right(1));
        }
        runUntil([&] { return debugLog.contents().mid(before).contains(QStringLiteral("unlock failed")); });
        const QString added = debugLog.contents().mid(before);
        EXPECT_TRUE(added.contains(QStringLiteral("unlock failed for password [redacted]"))) << added.toStdString();
        EXPECT_FALSE(added.contains(c.typed, Qt::CaseInsensitive)) << added.toStdString();
        // A typed prefix hidden inside the program's own words tells how the
        // password begins; a line per key tells its length.
        EXPECT_FALSE(added.contains(QStringLiteral("[redacted]g"))) << added.toStdString();
        EXPECT_FALSE(added.contains(QStringLiteral("Wrong password"))) << added.toStdString();
        router->pop();
        router->pop();
        flushDeletes();
    }
}

TEST_F(UnlockWalletPageTest, TheHeaderIsCompactOnlyUnderDorvaneV2AndEveryLookIsDrawn) {
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2, VeskThemeStyle::win95}) {
        KitTestLook look(style);
        UnlockWalletPage *page = openUnlock();
        QCoreApplication::processEvents();
        const bool v2 = style == VeskThemeStyle::dorvaneV2;
        EXPECT_EQ(page->header()->isCompact(), v2);
        EXPECT_EQ(page->header()->title()->text(), "Decrypt Your Wallet");
        EXPECT_EQ(page->header()->title()->textStyle().size, v2 ? 24 : 40);
        EXPECT_EQ(page->header()->subtitle()->textStyle().size, v2 ? 13 : 15);
        EXPECT_EQ(page->passwordField()->width(), 400);
        if (v2) {
            EXPECT_EQ(page->decryptButton()->width(), 400);
        }
        EXPECT_EQ(page->decryptButton()->label(), "Decrypt Wallet");
        savePageShot(window.get(), QStringLiteral("unlock-wallet-") + QString::number(int(style)));
        router->pop();
        router->pop();
        flushDeletes();
    }
}

} // namespace
