// The Bitcoin Core editor driven as a person would against the stand-in.
#include "ui/pages/configeditors/BitcoinConfEditorPage.h"

#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/logs/LogProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/settings/FallbackRpcCredentialsSetting.h"
#include "tests/support/QtPrinters.h"
#include "tests/ui/pages/configeditors/ConfigEditorPageFixture.h"
#include "ui/pages/configeditors/DiffLinesView.h"
#include "ui/pages/configeditors/DiffPanel.h"
#include "ui/pages/configeditors/EditorNotice.h"
#include "ui/pages/configeditors/WorkingTextPanel.h"
#include "ui/pages/l1restart/L1RestartPage.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/feedback/VeskSnackBar.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskToggle.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

class BitcoinEditorPageTest : public ConfigEditorPageTest {
protected:
    BitcoinConfEditorPage *open() {
        auto *page = place(new BitcoinConfEditorPage);
        EXPECT_TRUE(waitFor([&] { return page->model().hasWorkingConfig() && page->frame()->mainIndex() == 2; }));
        return page;
    }
    static QString status(BitcoinConfEditorPage *page) { return page->textPanel()->status()->text(); }
    static QString shownText(BitcoinConfEditorPage *page) { return page->textPanel()->editor()->toPlainText(); }
    // Save while the daemon's next write fails for a full disk: the notice
    // that then shows, or nullptr when none does.
    EditorNotice *saveOntoAFullDisk(BitcoinConfEditorPage *page) {
        daemon->post("/faults", {{"method", "WriteBitcoinConfig"},
                                 {"error", {{"code", "unavailable"}, {"message", "disk full"}}},
                                 {"times", 1}});
        page->frame()->saveButton()->click();
        EditorNotice *notice = page->frame()->saveErrorNotice();
        return waitFor([&] { return notice->isVisibleTo(window.get()); }) ? notice : nullptr;
    }
};

TEST_F(BitcoinEditorPageTest, EditThenSaveWritesTheExactTextAndKeepsTheFocus) {
    auto *page = open();
    EXPECT_EQ(status(page), "• Saved");
    EXPECT_TRUE(page->frame()->saveButton()->isDisabled());
    QLineEdit *edit = typeInto(page->browser(), "dbcache", "1000");
    QCoreApplication::processEvents();
    EXPECT_EQ(status(page), "• Modified");
    EXPECT_TRUE(shownText(page).contains("dbcache=1000"));
    const QString text = page->model().workingConfigText();

    page->frame()->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return status(page) == "• Saved" && !page->model().loading(); }));
    EXPECT_EQ(written("WriteBitcoinConfig"), QStringList{text});
    EXPECT_EQ(page->browser()->row("dbcache")->field()->lineEdit(), edit) << "redrawn in place";
    EXPECT_EQ(edit->text(), "1000");

    // A typed text identical to the saved one counts as saved.
    QPlainTextEdit *editor = page->textPanel()->editor();
    page->model().setSecretsShown(true);
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(window.get());
    focusOn(editor, Qt::MouseFocusReason);
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, "x");
    QCoreApplication::processEvents();
    EXPECT_EQ(status(page), "• Modified");
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_EQ(status(page), "• Saved");
    EXPECT_EQ(QApplication::focusWidget(), editor);
}

TEST_F(BitcoinEditorPageTest, AWriteFaultKeepsTheEditsAndRetrySaves) {
    auto *page = open();
    typeInto(page->browser(), "maxmempool", "500");
    const QString text = page->model().workingConfigText();
    EditorNotice *notice = saveOntoAFullDisk(page);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->text().startsWith("Failed to save configuration: "));
    EXPECT_TRUE(notice->text().contains("disk full"));
    EXPECT_EQ(page->frame()->mainIndex(), 2) << "the panels and the edits stay";
    EXPECT_EQ(page->browser()->row("maxmempool")->field()->text(), "500");
    EXPECT_EQ(status(page), "• Modified");

    notice->button()->click();
    ASSERT_TRUE(waitFor([&] { return !notice->isVisibleTo(window.get()) && status(page) == "• Saved"; }));
    EXPECT_EQ(written("WriteBitcoinConfig").last(), text);
}

// Save is described by where the edits stand: modified, the failure the
// notice shows, then saved once a retry wrote them.
TEST_F(BitcoinEditorPageTest, SaveIsDescribedByWhetherTheEditsAreSaved) {
    auto *page = open();
    QWidget *save = page->frame()->saveButton();
    const auto described = [save] {
        return QAccessible::queryAccessibleInterface(save)->text(QAccessible::Description);
    };
    EXPECT_EQ(described(), "Saved");
    typeInto(page->browser(), "maxmempool", "500");
    EXPECT_EQ(described(), "Modified");
    EditorNotice *notice = saveOntoAFullDisk(page);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(waitFor([&] { return described() == notice->text(); })) << described().toStdString();
    notice->button()->click();
    EXPECT_TRUE(waitFor([&] { return described() == "Saved"; })) << described().toStdString();
}

TEST_F(BitcoinEditorPageTest, TheBrowserSortsFiltersAndWritesByControl) {
    auto *page = open();
    OptionBrowser *b = page->browser();
    EXPECT_EQ(b->shownGroups(), (QStringList{"*General", "*Connection", "*Wallet", "*RPC Server", "*Chain Selection",
                                             "Block Creation", "Chain Selection", "Connection", "Debugging", "General",
                                             "Node Relay", "RPC Server", "Wallet", "ZeroMQ"}));
    const QStringList keys = b->shownKeys();
    EXPECT_EQ(keys.size(), 139);
    EXPECT_LT(keys.indexOf("reindex"), keys.indexOf("reindex-chainstate"));
    EXPECT_LT(keys.indexOf("zmqpubhashblock"), keys.indexOf("zmqpubhashblockhwm"));

    QTest::keyClicks(b->search()->lineEdit(), "ZMQ");
    EXPECT_EQ(b->shownKeys().size(), 11) << b->shownKeys().join(",").toStdString();
    EXPECT_TRUE(b->shownKeys().contains("debug"));
    QTest::keyClicks(b->search()->lineEdit(), "qqq");
    EXPECT_EQ(b->emptyText(), "No options match your filters");
    b->search()->lineEdit()->selectAll();
    QTest::keyClick(b->search()->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(b->shownKeys().size(), 139);

    // A toggle off writes "0"; a number hints its default and unit.
    b->row("listen")->toggle()->setValue(true);
    QTest::mouseClick(b->row("listen")->toggle(), Qt::LeftButton);
    EXPECT_EQ(page->model().currentValue("listen"), QString("0"));
    EXPECT_EQ(b->row("dbcache")->field()->lineEdit()->placeholderText(), "Default: 450 MiB");

    // rpcport lives in the network's section; clearing it there shows the global one.
    typeInto(b, "rpcport", "18443");
    EXPECT_EQ(page->model().workingConfig()->section("signet")->value("rpcport"), QString("18443"));
    typeInto(b, "rpcport", "");
    EXPECT_FALSE(page->model().workingConfig()->section("signet")->contains("rpcport"));
}

TEST_F(BitcoinEditorPageTest, PresetsKeepTheChainAndWriteTheSettingsPasswordMasked) {
    locator().registerSingleton(std::make_shared<FallbackRpcCredentialsSetting>(RpcCredentials{"u", "pr3set-pass"}));
    auto *page = open();
    choose(page->presets(), "Performance");
    EXPECT_EQ(page->presets()->value(), ConfigPreset::performance);
    EXPECT_EQ(page->model().workingConfig()->globalSettings().value("chain"), QString("signet"));
    EXPECT_TRUE(shownText(page).contains("rpcpassword=****"));
    EXPECT_FALSE(shownText(page).contains("pr3set-pass"));
    EXPECT_TRUE(page->textPanel()->editor()->isReadOnly()) << "no typing over a mask";
    EXPECT_EQ(page->browser()->row("rpcpassword")->field()->lineEdit()->echoMode(), QLineEdit::Password);
    for (const DiffLine &l : page->diffPanel()->lines()->lines()) EXPECT_FALSE(l.text.contains("pr3set-pass"));

    QTest::mouseClick(page->frame()->secretsToggle(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownText(page).contains("rpcpassword=pr3set-pass"));
    EXPECT_FALSE(page->textPanel()->editor()->isReadOnly());

    page->model().updateOption("chain", "regtest");
    choose(page->presets(), "Storage Optimized");
    EXPECT_EQ(page->model().workingConfig()->globalSettings().value("chain"), QString("regtest"));
    choose(page->presets(), "Default");
    EXPECT_EQ(page->presets()->value(), ConfigPreset::defaultPreset);
    EXPECT_EQ(status(page), "• Saved");
    EXPECT_FALSE(log.contains("pr3set-pass"));
}

// The note that the text is read-only stands between the title and the
// status while the header holds all three; at the largest text size in a
// 1200 px window it goes under the title, on the header's whole width,
// instead of breaking one word per line beside it.
TEST_F(BitcoinEditorPageTest, TheReadOnlyNoteGoesUnderTheTitleWhereTheHeaderIsNarrow) {
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    locator().registerSingleton(std::make_shared<FallbackRpcCredentialsSetting>(RpcCredentials{"u", "pr3set-pass"}));
    window->resize(1200, 600);
    auto *page = open();
    choose(page->presets(), "Performance");
    WorkingTextPanel *panel = page->textPanel();
    ASSERT_TRUE(waitFor([&] { return panel->maskNote()->isVisible(); }));
    for (const qreal scale : {1.0, 2.0, 1.0}) {
        SCOPED_TRACE(scale);
        VeskTheme::application().setTextScale(scale);
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        VeskTextView *note = panel->maskNote(), *title = panel->heading(), *status = panel->status();
        const auto inPanel = [&](QWidget *w) { return QRect(w->mapTo(panel, QPoint(0, 0)), w->size()); };
        const QRect n = inPanel(note), t = inPanel(title), s = inPanel(status);
        const int line = QFontMetrics(note->currentFont()).lineSpacing();
        // All of the header's width, or all it needs: at most two lines, never a word a line.
        EXPECT_GE(note->width(), qMin(note->sizeHint().width(), panel->width() - 32));
        EXPECT_LT(note->height(), (scale == 1.0 ? 2 : 3) * line);
        EXPECT_FALSE(n.intersects(t));
        EXPECT_FALSE(n.intersects(s));
        EXPECT_TRUE(panel->rect().contains(n));
        if (scale == 1.0) EXPECT_GT(n.left(), t.right()) << "beside the title";
        else EXPECT_GT(n.top(), t.bottom()) << "under the title";
    }
}

// With the secrets hidden the text is read-only, not dead to the keyboard:
// reached by Tab it takes the caret (besides the ring round it, as it has no
// border), and the keys move and select in it for copying, never typing.
TEST_F(BitcoinEditorPageTest, TheMaskedTextTakesTheCaretAndSelectsByKey) {
    locator().registerSingleton(std::make_shared<FallbackRpcCredentialsSetting>(RpcCredentials{"u", "pr3set-pass"}));
    auto *page = open();
    choose(page->presets(), "Performance");
    QPlainTextEdit *text = page->textPanel()->editor();
    ASSERT_TRUE(text->isReadOnly());
    const QString before = text->toPlainText();
    focusOn(text);
    QTest::keyClick(text, Qt::Key_Down);
    EXPECT_EQ(text->textCursor().blockNumber(), 1) << "Down moves the caret";
    QTest::keyClick(text, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(text->textCursor().hasSelection());
    QTest::keyClicks(text, "x");
    EXPECT_EQ(text->toPlainText(), before);

    QTest::mouseClick(page->frame()->secretsToggle(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(text->isReadOnly());
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextEditable) << "shown again, the text is edited as before";
}

// The text and the diff below it are Tab stops of their own, wide panels
// with no border: reached by the keyboard, each wears the focus ring.
TEST_F(BitcoinEditorPageTest, TheTextAndTheDiffWearTheRingWhenReachedByTab) {
    auto *page = open();
    QPlainTextEdit *text = page->textPanel()->editor();
    auto *diff = page->findChild<DiffLinesView *>();
    ASSERT_TRUE(diff);
    const struct {
        QWidget *from;
        Qt::Key key;
        QWidget *to;
    } steps[] = {{text, Qt::Key_Tab, diff}, {diff, Qt::Key_Backtab, text}};
    for (const auto &s : steps) {
        focusOn(s.from);
        pressKey(s.key);
        ASSERT_EQ(QApplication::focusWidget(), s.to) << s.to->objectName().toStdString();
        VeskFocusRing *ring = VeskFocusRing::current();
        ASSERT_TRUE(ring) << s.to->objectName().toStdString() << " shows no ring";
        EXPECT_EQ(ring->target(), s.to);
    }
}

TEST_F(BitcoinEditorPageTest, BrowseChecksTheFolderWithoutWritingIntoIt) {
    auto *page = open();
    QTemporaryDir folder;
    QFile keep(folder.filePath(".keep"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    const auto listing = [&] {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList before = listing();
    OptionRow *row = page->browser()->row("datadir");
    VeskDialogSeam::answerNext(folder.path());
    row->browseButton()->click();
    ASSERT_TRUE(waitFor([&] { return row->field()->text() == folder.path(); }));
    EXPECT_EQ(page->model().workingConfig()->section("signet")->value("datadir"), folder.path());
    EXPECT_EQ(listing(), before) << "nothing created or removed there";

    // Root may write into a read-only folder; a folder that is gone fails for anyone.
    QTemporaryDir locked;
    const bool root = ::geteuid() == 0;
    const QString refused = root ? locked.filePath("gone") : locked.path();
    if (!root) QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner);
    VeskDialogSeam::answerNext(refused);
    row->browseButton()->click();
    ASSERT_TRUE(waitFor([&] { return VeskSnackBar::current(page) != nullptr; }));
    EXPECT_EQ(VeskSnackBar::current(page)->message(), QString("Selected directory is not writable: ") +
                                                          (root ? "No such file or directory" : "Permission denied"));
    EXPECT_EQ(row->field()->text(), folder.path()) << "nothing changes";
    EXPECT_EQ(page->model().workingConfig()->section("signet")->value("datadir"), folder.path());
    QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The option column keeps its width at every text size: what it holds fits
// it. Browse stands beside its field while the row holds both, and under the
// field at the largest size; a toggle's key wider than the column wraps at its
// blanks and hyphens, else it is cut, whole in its tooltip; a dropdown's hint
// or choice wider than the column is cut, whole in its tooltip; all whole
// again once the text is back at 100 %.
TEST_F(BitcoinEditorPageTest, TheOptionColumnHoldsItsRowsAtEveryTextSize) {
    auto *page = open();
    OptionRow *row = page->browser()->row("datadir");
    ASSERT_TRUE(row && row->browseButton());
    struct Case {
        qreal scale;
        bool beside;
    };
    for (const Case c : {Case{1.0, true}, Case{2.0, false}, Case{1.0, true}}) {
        SCOPED_TRACE(c.scale);
        VeskTheme::application().setTextScale(c.scale);
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        auto *area = page->browser()->findChild<QScrollArea *>();
        ASSERT_TRUE(area);
        EXPECT_LE(area->widget()->width(), area->viewport()->width());
        const QRect field = row->field()->geometry(), browse = row->browseButton()->geometry();
        EXPECT_TRUE(row->rect().contains(browse));
        EXPECT_TRUE(row->rect().contains(field));
        EXPECT_FALSE(field.intersects(browse));
        EXPECT_EQ(browse.left() > field.right(), c.beside);
        EXPECT_EQ(browse.top() > field.bottom(), !c.beside);
        int cuts = 0;
        for (VeskToggle *toggle : area->widget()->findChildren<VeskToggle *>()) {
            if (!toggle->isVisibleTo(area->widget())) continue;
            const bool oneLine = toggle->sizeHint().width() <= toggle->width();
            cuts += oneLine ? 0 : 1;
            // Not on one line: wrapped whole at a blank or hyphen (taller than
            // one line), else cut with the whole key in the tooltip.
            const bool wrapped = !oneLine && toggle->height() > toggle->sizeHint().height();
            EXPECT_EQ(toggle->toolTip(), oneLine || wrapped ? QString() : toggle->accessibleText())
                << qPrintable(toggle->accessibleText());
        }
        EXPECT_EQ(cuts > 0, !c.beside);
        int cutDropdowns = 0;
        for (VeskDropdownBase *dropdown : area->widget()->findChildren<VeskDropdownBase *>()) {
            if (!dropdown->isVisibleTo(area->widget())) continue;
            auto *shown = qobject_cast<VeskTextView *>(dropdown->triggerWidget());
            if (!shown) shown = dropdown->findChild<VeskTextView *>(QStringLiteral("dropdownHint"));
            ASSERT_TRUE(shown) << qPrintable(dropdown->hint());
            const bool cut = shown->sizeHint().width() > shown->width();
            cutDropdowns += cut ? 1 : 0;
            EXPECT_EQ(dropdown->toolTip().toStdString(), cut ? shown->text().toStdString() : std::string());
        }
        EXPECT_EQ(cutDropdowns > 0, !c.beside);
    }
    VeskTheme::application().setTextScale(1.0);
}

TEST_F(BitcoinEditorPageTest, AnOutsideChangeKeepsEditsBehindABannerAndReloadsOtherwise) {
    auto *page = open();
    configs("bitcoin-conf", {{"text", "server=1\nrpcuser=elsewhere\n"}});
    awaitTask(bitcoin->loadConfig());
    ASSERT_TRUE(waitFor([&] { return shownText(page).contains("rpcuser=elsewhere"); }));
    EXPECT_FALSE(page->frame()->outsideChangeNotice()->isVisibleTo(window.get()));

    typeInto(page->browser(), "dbcache", "999");
    configs("bitcoin-conf", {{"text", "server=1\nrpcuser=third\n"}});
    awaitTask(bitcoin->loadConfig());
    EditorNotice *banner = page->frame()->outsideChangeNotice();
    ASSERT_TRUE(waitFor([&] { return banner->isVisibleTo(window.get()); }));
    EXPECT_TRUE(shownText(page).contains("dbcache=999"));
    banner->button()->click();
    ASSERT_TRUE(waitFor([&] { return shownText(page).contains("rpcuser=third"); }));
    EXPECT_FALSE(shownText(page).contains("dbcache"));
    EXPECT_FALSE(banner->isVisibleTo(window.get()));
}

TEST_F(BitcoinEditorPageTest, ApplyWithoutBinaryProviderOnlySaves) {
    auto *page = open();
    typeInto(page->browser(), "dbcache", "777");
    page->applyButton()->click();
    ASSERT_TRUE(
        waitFor([&] { return log.contains("applyAndRestart: BinaryProvider not registered, skipping restart"); }));
    EXPECT_EQ(written("WriteBitcoinConfig").size(), 1);
    EXPECT_FALSE(page->restartPage());
}

TEST_F(BitcoinEditorPageTest, ApplySavesThenShowsTheRestartPageOverTheEditor) {
    LocalAuth::configure(instance.dorvaneDir());
    locator().registerSingleton<LogProvider>(std::make_shared<LogProvider>());
    locator().registerSingleton<OrchestratorRPC>(
        std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon->port()));
    auto binaries = awaitTask(BinaryProvider::create(instance.dataDir(), {}, log.logger()));
    locator().registerSingleton<BinaryProvider>(binaries);
    auto *page = open();
    EXPECT_FALSE(page->applyButton()->isDisabled()) << "a restart is possible without edits";
    typeInto(page->browser(), "dbcache", "888");
    // Applied from the keyboard: the page that opens takes the keys on its Cancel, ring and all.
    focusOn(page->applyButton());
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return page->restartPage() && page->restartPage()->isVisibleTo(window.get()); }));
    EXPECT_EQ(written("WriteBitcoinConfig").size(), 1);
    auto *restart = static_cast<L1RestartPage *>(page->restartPage());
    EXPECT_EQ(restart->text()->text(), BitcoinConfigEditorViewModel::kRestartMessage);
    EXPECT_EQ(QApplication::focusWidget(), restart->cancelButton());
    ASSERT_TRUE(VeskFocusRing::current());
    EXPECT_EQ(VeskFocusRing::current()->target(), restart->cancelButton());
    restart->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return !page->restartPage(); }));
    EXPECT_EQ(callCount("RestartL1"), 0);
    EXPECT_EQ(status(page), "• Saved");
    binaries->dispose();
}

// The words "Back to settings" beside the chevron read as the way back: a
// press on them goes back, as one on the chevron does.
TEST_F(BitcoinEditorPageTest, APressOnTheWordsBackToSettingsGoesBack) {
    int backs = 0;
    auto *page = place(new BitcoinConfEditorPage([&] { ++backs; }));
    ASSERT_TRUE(waitFor([&] { return page->frame()->mainIndex() == 2; }));
    VeskTextView *words = nullptr;
    for (VeskTextView *t : page->findChildren<VeskTextView *>())
        if (t->text() == QLatin1String("Back to settings") && t->isVisible()) words = t;
    ASSERT_TRUE(words);
    QTest::mouseClick(words, Qt::LeftButton, {}, words->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(backs, 1);
}

} // namespace
