// The Messaging tab driven as a person would, against the stand-in node
// (running and funded) with the fake clock: what each button sends, what the
// cards show, and what typing a Velmora's name writes into the sibling's
// settings.json.
#include "app/RidovuviModule.h"
#include "app/pages/ridovuvi/RidovuviMessagingPage.h"
#include "app/providers/RidovuviProvider.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Environment.h"
#include "core/utils/Hashing.h"
#include "core/utils/ServiceLocator.h"
#include "tests/app/pages/RidovuviNodeTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "tests/support/TypeInto.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/PageShots.h"
#include "ui/pages/messaging/MessageResultBox.h"
#include "ui/pages/messaging/MessagingView.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskSelectableTextView.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Side = MessagingView::Side;

class MessagingPageTest : public RidovuviNodeTest {
protected:
    void SetUp() override {
        RidovuviNodeTest::SetUp();
        if (HasFatalFailure()) return;
        // "GOLD" registered elsewhere with a key of ours: the registry knows its hash, nobody here its name.
        key = awaitTask(rpc->getNewEncryptionKey());
        awaitTask(rpc->reserveVelmora(QStringLiteral("GOLD")));
        VelmoraRequest request;
        request.encryptionPubkey = key;
        awaitTask(rpc->registerVelmora(QStringLiteral("GOLD"), request));
        // The provider's own first fetch may have read before the registration:
        // a fetch asked for while it runs returns after one more round.
        awaitTask(provider().fetch());
        ASSERT_EQ(provider().entries().size(), 1u);
        ASSERT_FALSE(provider().entries()[0].plaintextName);
        daemon.control("DELETE", "/calls");
    }
    MessagingView *open() {
        window = keyboardWindow(1200, 760);
        page = new RidovuviMessagingPage;
        (new QVBoxLayout(window.get()))->addWidget(page);
        QCoreApplication::processEvents();
        return page->view();
    }
    static void press(VeskButton *button) {
        button->click();
        ASSERT_TRUE(pollUntil([&] { return !button->isLoading(); }, 10000));
        QCoreApplication::processEvents();
    }
    static QString errorLine(const Side &side) {
        auto *line = side.card->findChild<VeskTextView *>(QStringLiteral("cardError"));
        return line && line->isVisibleTo(side.card) ? line->text() : QString();
    }
    // One picture per look (with RIDOVUVI_PAGE_SHOTS set).
    void shootEveryLook(const QString &name) {
        const VeskThemeData previous = VeskTheme::application().data();
        for (const VeskThemeBundle &b : veskThemeBundles()) {
            VeskTheme::application().setData(
                VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), VeskFontValues::inter, b.style));
            runQueuedEvents();
            savePageShot(window.get(), b.id() + QStringLiteral("-") + name);
        }
        VeskTheme::application().setData(previous);
    }
    static std::optional<QString> shownResult(const Side &side) {
        if (!side.resultBox->isVisibleTo(side.card)) return std::nullopt;
        return side.resultBox->text();
    }
    static bool iconShown(const Side &side) {
        QWidget *icon = side.key->findChild<QWidget *>(QStringLiteral("keyMatch"));
        return icon && icon->isVisibleTo(side.key);
    }
    Json storedNames() {
        QFile file(QDir(instance.dorvaneDir()).filePath("settings.json"));
        if (!file.open(QIODevice::ReadOnly)) return Json();
        const Json all = Json::parse(file.readAll().toStdString());
        return all.contains("hash_name_mappings") ? Json::parse(all["hash_name_mappings"].get<std::string>()) : Json();
    }

    QString key;
    RidovuviMessagingPage *page = nullptr;
    const QString goldHash = blake3Hex("GOLD");
};

TEST_F(MessagingPageTest, ANameTypedResolvesToItsKeyIsRecordedOnceAndEncryptsAndDecrypts) {
    MessagingView *view = open();
    const Side &enc = view->encryptSide();
    const Side &dec = view->decryptSide();
    EXPECT_FALSE(iconShown(enc));

    typeInto(enc.key, " GOLD ");
    EXPECT_TRUE(iconShown(enc));
    const Json recorded = Json::parse(R"({")" + goldHash.toStdString() + R"(":{"name":"GOLD"}})");
    ASSERT_TRUE(pollUntil([&] { return storedNames() == recorded && !provider().isLearning(goldHash); }));
    ASSERT_TRUE(pollUntil([&] { return provider().entries()[0].plaintextName == QStringLiteral("GOLD"); }));
    // However often the view redraws from now on, the name is neither written nor fetched for again.
    const int fetches = calls("ListRidovuvi");
    const QFileInfo before(QDir(instance.dorvaneDir()).filePath("settings.json"));
    typeInto(enc.key, " GOLD");
    typeInto(enc.key, " GOLD ");
    typeInto(dec.key, "GOLD");
    typeInto(enc.message, "  hello  ");
    view->refresh();
    runEventLoopFor(200);
    EXPECT_EQ(calls("ListRidovuvi"), fetches);
    EXPECT_FALSE(provider().isLearning(goldHash));
    EXPECT_EQ(QFileInfo(before.filePath()).lastModified(), before.lastModified());
    EXPECT_EQ(storedNames(), recorded);

    press(enc.button);
    EXPECT_EQ(lastRequest("EncryptMsg"), Json({{"msg", "hello"}, {"encryptionPubkey", key.toStdString()}}));
    const std::string ciphertext = daemon.calls("EncryptMsg").back()["response"]["ciphertext"];
    EXPECT_EQ(shownResult(enc), QString::fromStdString(ciphertext));
    EXPECT_EQ(enc.key->text(), " GOLD ");
    EXPECT_EQ(errorLine(enc), "");

    typeInto(dec.message, QStringLiteral(" ") + QString::fromStdString(ciphertext) + QStringLiteral(" "));
    EXPECT_TRUE(iconShown(dec));
    // The hex box wraps anywhere (a long ciphertext lays out at once); the message box keeps words whole.
    EXPECT_EQ(dec.message->textEdit()->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_EQ(enc.message->textEdit()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    press(dec.button);
    EXPECT_EQ(lastRequest("DecryptMsg"), Json({{"ciphertext", ciphertext}, {"encryptionPubkey", key.toStdString()}}));
    EXPECT_EQ(shownResult(dec), "hello");
    shootEveryLook(QStringLiteral("messaging"));

    // The hash stands for the asset in any case; the name only as spelled.
    typeInto(dec.key, goldHash.toUpper());
    EXPECT_TRUE(iconShown(dec));
    typeInto(dec.key, "gold");
    EXPECT_FALSE(iconShown(dec));

    // Neither message text reaches the log.
    for (const QString &line : log.lines()) EXPECT_FALSE(line.contains("hello")) << line.toStdString();

    typeInto(dec.key, "notakey");
    press(dec.button);
    EXPECT_FALSE(errorLine(dec).isEmpty());
    shootEveryLook(QStringLiteral("messaging-error"));
}

// At the largest text size in the window's smallest size the result lands
// below the fold: it is brought into view, so Decrypt is seen to answer.
TEST_F(MessagingPageTest, AResultBelowTheFoldIsBroughtIntoView) {
    VeskTheme::application().setTextScale(2.0);
    struct Restore {
        ~Restore() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    MessagingView *view = open();
    window->resize(1200, 600);
    runQueuedEvents();
    const Side &enc = view->encryptSide();
    const Side &dec = view->decryptSide();
    typeInto(enc.key, "GOLD");
    typeInto(enc.message, "hello");
    press(enc.button);
    const std::string ciphertext = daemon.calls("EncryptMsg").back()["response"]["ciphertext"];
    typeInto(dec.key, "GOLD");
    typeInto(dec.message, QString::fromStdString(ciphertext));
    press(dec.button);
    ASSERT_EQ(shownResult(dec), "hello");
    QScrollArea *scroll = nullptr;
    for (QWidget *w = dec.resultBox->parentWidget(); w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea *>(w);
    ASSERT_TRUE(scroll);
    const auto inView = [&] {
        const QRect box(dec.resultBox->mapTo(scroll->viewport(), QPoint()), dec.resultBox->size());
        return scroll->viewport()->rect().contains(box);
    };
    EXPECT_TRUE(pollUntil(inView)) << "scrolled to " << scroll->verticalScrollBar()->value();
}

// At the largest text size in the window's own size the button the person
// presses next stays whole in view, on either card, before and after its
// message grows to its six lines: the fields above it scroll instead.
TEST_F(MessagingPageTest, EncryptAndDecryptStayWholeInViewAtTheLargestTextSize) {
    struct Restore {
        VeskThemeData data = VeskTheme::application().data();
        ~Restore() {
            VeskTheme::application().setData(data);
            VeskTheme::application().setTextScale(1.0);
        }
    } restore;
    // The look with the widest paddings.
    VeskTheme::application().setData(
        VeskThemeData::darkTheme(QColor(0xF7, 0x93, 0x1E), VeskFontValues::inter, VeskThemeStyle::dorvaneV2));
    VeskTheme::application().setTextScale(2.0);
    MessagingView *view = open();
    // The room the page has in a 1200 x 600 window at this size, below the
    // top bar and the tabs and above the bottom bar.
    window->resize(1200, 340);
    runQueuedEvents();
    const auto inView = [](VeskButton *button) {
        QScrollArea *scroll = nullptr;
        for (QWidget *w = button->parentWidget(); w && !scroll; w = w->parentWidget())
            scroll = qobject_cast<QScrollArea *>(w);
        const QRect box(button->mapTo(scroll->viewport(), QPoint()), button->size());
        return scroll->viewport()->rect().contains(box);
    };
    for (const Side *side : {&view->encryptSide(), &view->decryptSide()}) {
        SCOPED_TRACE(side->button->label().toStdString());
        EXPECT_TRUE(pollUntil([&] { return inView(side->button); })) << "before typing";
        side->message->setText(QStringLiteral("a\nb\nc\nd\ne\nf"));
        EXPECT_TRUE(pollUntil([&] { return inView(side->button); })) << "with six lines";
    }
}

struct MessagingClipboard : VeskClipboard {
    QStringList copied;
    void setText(const QString &text) override { copied.append(text); }
};

TEST_F(MessagingPageTest, AResultIsSelectedAndCopiedLikeAnyReadOnlyTextAndByItsCopyButton) {
    MessagingView *view = open();
    const Side &enc = view->encryptSide();
    typeInto(enc.key, key);
    typeInto(enc.message,
             "meet at noon by the old mill on the north road; bring the second key, the ledger and the lamp");
    press(enc.button);
    const QString ciphertext = QString::fromStdString(daemon.calls("EncryptMsg").back()["response"]["ciphertext"]);
    ASSERT_EQ(shownResult(enc), ciphertext);
    ASSERT_GT(ciphertext.size(), 100);
    VeskSelectableTextView *text = enc.resultBox->textView();
    MessagingClipboard clipboard;
    VeskClipboard::install(&clipboard);

    // Selected with the mouse across two lines, as a person would, and copied from the keyboard.
    QCoreApplication::processEvents();
    const auto lines = text->layoutLines(text->width());
    ASSERT_GT(lines.size(), 2) << "a long ciphertext takes several lines";
    const QPoint from = lines[0].rect.topLeft().toPoint() + QPoint(0, 2);
    const QPoint to = lines[1].rect.center().toPoint();
    QTest::mousePress(text, Qt::LeftButton, {}, from);
    QTest::mouseMove(text, to);
    QTest::mouseRelease(text, Qt::LeftButton, {}, to);
    EXPECT_EQ(QApplication::focusWidget(), text);
    EXPECT_EQ(text->selectionStart(), 0);
    EXPECT_EQ(text->selectedText(), ciphertext.left(text->offsetAt(to)));
    EXPECT_GT(text->selectedText().size(), lines[0].text.size());
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(clipboard.copied.size(), 1);
    EXPECT_EQ(clipboard.copied.last(), text->selectedText());
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.copied.last(), ciphertext);
    // A double-click takes the whole word: here, all of it.
    text->setText(QString());
    text->setText(ciphertext);
    QTest::mouseDClick(text, Qt::LeftButton, {}, to);
    EXPECT_EQ(text->selectedText(), ciphertext);
    // The menu of read-only text offers Copy and Select All.
    std::unique_ptr<QMenu> menu(text->createContextMenu());
    QStringList entries;
    for (QAction *a : menu->actions())
        if (!a->isSeparator()) entries << a->text();
    EXPECT_EQ(entries, QStringList({"Copy", "Select All"}));
    clipboard.copied.clear();

    // The kit's copy button beside it copies the whole result.
    enc.resultBox->copyButton()->click();
    VeskClipboard::install(nullptr);
    EXPECT_EQ(clipboard.copied, QStringList({ciphertext}));

    // Never cut off and never wider than its card: the text wraps and the box grows.
    EXPECT_TRUE(pollUntil([&] { return text->height() >= text->heightForWidth(text->width()); }, 2000))
        << text->height() << " < " << text->heightForWidth(text->width());
    EXPECT_LE(enc.resultBox->width(), enc.card->width());
    for (const QString &line : log.lines()) EXPECT_FALSE(line.contains(ciphertext)) << "results are not logged";
}

TEST_F(MessagingPageTest, RefusalsAndBadAnswersShowOnTheirOwnCard) {
    MessagingView *view = open();
    const Side &enc = view->encryptSide();
    const Side &dec = view->decryptSide();

    // Blanks that resolve to nothing: refused before any call, on the card used.
    typeInto(enc.key, "   ");
    typeInto(enc.message, "hi");
    press(enc.button);
    EXPECT_EQ(errorLine(enc), "Must enter a valid pubkey");
    EXPECT_EQ(errorLine(dec), "");
    EXPECT_EQ(calls("EncryptMsg"), 0);

    // A first good result, then a text that is no name and no key: sent
    // trimmed, the node's refusal replaces the result.
    typeInto(enc.key, key);
    press(enc.button);
    ASSERT_TRUE(shownResult(enc));
    EXPECT_EQ(errorLine(enc), "");
    typeInto(enc.key, " notakey ");
    press(enc.button);
    EXPECT_EQ(lastRequest("EncryptMsg")["encryptionPubkey"], "notakey");
    EXPECT_TRUE(errorLine(enc).contains("invalid encryption pubkey")) << errorLine(enc).toStdString();
    EXPECT_FALSE(shownResult(enc));

    // A ciphertext that is no hex: the node's refusal.
    typeInto(dec.key, key);
    typeInto(dec.message, "zz");
    press(dec.button);
    EXPECT_TRUE(errorLine(dec).contains("cannot decrypt")) << errorLine(dec).toStdString();
    EXPECT_FALSE(shownResult(dec));

    // Answers that are no UTF-8, odd or no hex: the client's error, no text.
    for (const auto &[answer, error] : std::vector<std::pair<std::string, QString>>{
             {"c328", "Invalid UTF-8 in the decrypted message."}, {"abc", ""}, {"zz", ""}}) {
        daemon.post("/answers", {{"method", "DecryptMsg"}, {"message", {{"plaintext", answer}}}, {"times", 1}});
        press(dec.button);
        EXPECT_FALSE(shownResult(dec)) << answer;
        EXPECT_FALSE(errorLine(dec).isEmpty()) << answer;
        if (!error.isEmpty()) {
            EXPECT_EQ(errorLine(dec), error);
        }
        EXPECT_FALSE(errorLine(dec).contains(QChar(0xFFFD)));
    }
    EXPECT_TRUE(errorLine(enc).contains("invalid encryption pubkey"));

    // Encrypting again clears the old result before the answer arrives, and
    // the other card stays usable meanwhile.
    typeInto(enc.key, key);
    press(enc.button);
    ASSERT_TRUE(shownResult(enc));
    daemon.post("/faults", {{"method", "EncryptMsg"}, {"delayMs", 800}, {"times", 1}});
    enc.button->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(enc.button->isLoading());
    EXPECT_FALSE(shownResult(enc));
    EXPECT_EQ(errorLine(enc), "");
    EXPECT_FALSE(dec.button->isLoading());
    EXPECT_FALSE(dec.button->isDisabled());
    typeInto(dec.message, "zz");
    press(dec.button);
    EXPECT_TRUE(errorLine(dec).contains("cannot decrypt"));
    ASSERT_TRUE(pollUntil([&] { return !enc.button->isLoading(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownResult(enc));
}

} // namespace
