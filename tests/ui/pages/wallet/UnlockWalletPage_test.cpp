// The unlock page as the password guard shows it, typed into as a person
// would, against the stand-in's locked wallet store.
#include "tests/ui/pages/wallet/WalletPageFixture.h"
#include "ui/pages/wallet/BootTitle.h"
#include "ui/pages/wallet/UnlockWalletPage.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QLineEdit>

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
    bool closed() { return pollUntil([&] { return router->stackNames() == QStringList({kBelow}); }); }
    // Waits out the reader's wait for the wallets of an unlock.
    void runUntil(const std::function<bool()> &done) {
        for (int i = 0; i < 200 && !done(); ++i) advance(clock, 50, 50);
    }
};

TEST_F(UnlockWalletPageTest, TypingSendsNothingAndEnterUnlocksOnceAndClosesOnlyThisPage) {
    UnlockWalletPage *page = openUnlock();
    ASSERT_TRUE(pollUntil([&] { return QApplication::focusWidget() == field(page); })) << "focused at open";
    EXPECT_EQ(field(page)->echoMode(), QLineEdit::Password);
    QTest::keyClicks(field(page), kPassword);
    settle(200);
    EXPECT_EQ(callCount("UnlockWallet"), 0) << "no password leaves on a keystroke";

    QTest::keyClick(field(page), Qt::Key_Return);
    QTest::keyClick(field(page), Qt::Key_Return); // a second Enter while the first runs
    runUntil([&] { return router->stackNames() == QStringList({kBelow}); });
    ASSERT_TRUE(closed());
    settle(200);
    EXPECT_EQ(router->stackNames(), QStringList({kBelow})) << "the page beneath stays";
    EXPECT_EQ(callCount("UnlockWallet"), 1);
    EXPECT_TRUE(reader->isWalletUnlocked());

    const QString text = logged();
    for (const QString &secret : {kPassword, QStringLiteral("Wrong password"), QStringLiteral("length")})
        EXPECT_FALSE(text.contains(secret, Qt::CaseInsensitive)) << secret.toStdString() << "\n" << text.toStdString();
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
        {"faulted",
         kPassword,
         [this] { fault("UnlockWallet", Json{{"code", "internal"}, {"message", "store unreadable"}}, 1); },
         QStringLiteral("Error unlocking wallet: store unreadable"), 1, false},
        {"wallets never load",
         kPassword,
         [this] {
             fault("ListWallets", Json{{"code", "unavailable"}, {"message", "busy"}});
             daemon.post("/streams/silence", Json{{"method", "WatchWalletData"}, {"on", true}});
         },
         QStringLiteral("Error unlocking wallet: the wallet unlocked, but its wallets did not load"), 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        daemon.post("/reset", Json::object());
        wallets("lock");
        reader->clearState();
        clearCalls();
        if (c.arrange) c.arrange();
        UnlockWalletPage *page = openUnlock();
        QTest::keyClicks(field(page), c.typed);
        page->decryptButton()->click();
        runUntil([&] { return page->errorLine()->isVisibleTo(page); });
        ASSERT_TRUE(pollUntil([&] { return page->errorLine()->isVisibleTo(page); }));
        EXPECT_EQ(page->errorLine()->text(), c.shown);
        EXPECT_EQ(callCount("UnlockWallet"), c.calls);
        EXPECT_EQ(field(page)->text(), c.emptied ? QString() : c.typed);
        EXPECT_TRUE(field(page)->isEnabled()) << "enabled again";
        EXPECT_FALSE(page->decryptButton()->isLoading());
        EXPECT_EQ(router->topPage(), page) << "the page stays";

        // Typing on keeps the error until the next Decrypt; a right password then closes the page.
        daemon.post("/reset", Json::object());
        field(page)->clear();
        QTest::keyClicks(field(page), kPassword);
        QTest::keyClick(field(page), Qt::Key_Return);
        runUntil([&] { return router->stackNames() == QStringList({kBelow}); });
        ASSERT_TRUE(closed());
        router->pop();
        flushDeletes();
    }
    EXPECT_FALSE(logged().contains(kPassword)) << logged().toStdString();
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
