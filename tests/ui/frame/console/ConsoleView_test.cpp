// The console driven from the keyboard over targets whose answers the test
// hands out, so the order in which answers come is the test's.
#include "core/console/ConsoleSession.h"
#include "core/utils/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/support/ui/PageShots.h"
#include "ui/frame/console/CLIConsoleView.h"
#include "ui/frame/console/ConsoleEntryModel.h"
#include "ui/frame/console/ConsoleView.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QPicture>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A call keeps its own answer, so one that resumes after the test's answers
// went away reads nothing of them; calls left unanswered fail then.
struct Answers {
    struct Call {
        Completion done;
        QString text;
    };
    // Keyed by the command word alone. Sending a word again replaces its entry, so answer() then
    // reaches the newer call and the older one stays in `all` until the destructor fails it.
    QMap<QString, std::shared_ptr<Call>> pending;
    // Every call, also one whose word was sent again before it was answered.
    QList<std::shared_ptr<Call>> all;

    // Goes through answered calls as well, since answer() takes a call out of `pending` but not
    // out of `all`.
    ~Answers() {
        for (const auto &call : std::as_const(all))
            call->done.complete(std::make_exception_ptr(std::runtime_error("gone")));
    }

    // The target's own name becomes its first command. `exec` holds a pointer to this object, so
    // the Answers must outlive whatever can still run the service.
    ConsoleService service(const QString &name, QStringList commands) {
        ConsoleService s;
        s.name = name;
        commands.prepend(name);
        s.commands = commands;
        // Each run parks at the wait until answer() or the destructor completes its call. After
        // that it reads only `call`, which its own frame keeps alive.
        s.exec = [this](QString word, QStringList) -> QCoro::Task<QString> {
            auto call = std::make_shared<Call>();
            pending.insert(word, call);
            all.append(call);
            co_await call->done.wait();
            co_return QString(call->text);
        };
        return s;
    }
    // The word must have a call waiting, because take() gives an empty pointer for an unknown one.
    // The text is set before the call completes, as the waiting coroutine reads it when it
    // resumes.
    void answer(const QString &word, const QString &text) {
        const auto call = pending.take(word);
        call->text = text;
        call->done.complete();
    }
};

// Stands in for the clipboard while installed and keeps the last text copied, so a test can
// compare it.
struct RecordingClipboard : VeskClipboard {
    QString last;
    void setText(const QString &text) override { last = text; }
};

QStringList suggestionWords(ConsoleView *view) {
    QStringList out;
    auto *model = view->suggestions()->model();
    for (int i = 0; i < model->rowCount(); ++i) out.append(model->index(i, 0).data().toString());
    return out;
}

QStringList rows(ConsoleView *view) {
    QStringList out;
    auto *model = view->entries()->model();
    for (int i = 0; i < model->rowCount(); ++i) out.append(model->index(i, 0).data().toString());
    return out;
}

// One console over one target in an active window. Members are destroyed in reverse order, so the
// window and the view in it go before `answers`, whose destructor then fails the calls still open.
class ConsoleViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = keyboardWindow(700, 400);
        QList<ConsoleService> services;
        services.append(answers.service(QStringLiteral("ridovuvi-cli"), {"getblockcount", "getblock", "stop"}));
        view = new ConsoleView(services);
        (new QVBoxLayout(window.get()))->addWidget(view);
        line = view->input()->lineEdit();
        focusOn(line, Qt::MouseFocusReason);
    }
    // Keys go straight to the input, whichever widget has the focus, so the focus checks in the
    // tests are not met just by typing.
    void type(const char *text) { QTest::keyClicks(line, text); }
    void enter() { QTest::keyClick(line, Qt::Key_Return); }

    Answers answers;
    std::unique_ptr<QWidget> window;
    ConsoleView *view = nullptr;
    QLineEdit *line = nullptr;
};

TEST_F(ConsoleViewTest, TabTakesTheFirstSuggestionAndEscapeHidesThem) {
    type("getb");
    // Suggestions keep the order in which the service lists its commands, which is why Tab takes
    // the longer "getblockcount" below.
    EXPECT_EQ(suggestionWords(view), (QStringList{"getblockcount", "getblock"}));
    EXPECT_TRUE(view->suggestions()->isVisible());
    // One target: no tags.
    EXPECT_TRUE(view->suggestions()->model()->index(0, 0).data(Qt::UserRole + 1).toString().isEmpty());
    QTest::keyClick(line, Qt::Key_Escape);
    EXPECT_FALSE(view->suggestions()->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("getb"));
    // Without suggestions Tab is left alone (it moves the focus on).
    QTest::keyClick(line, Qt::Key_Backspace);
    // Deleting and retyping the last letter edits the text from "getb" to "get" and back, which
    // brings the suggestions up again after Escape.
    type("b");
    QTest::keyClick(line, Qt::Key_Tab);
    // The completed word ends in a blank with the cursor behind it, ready for an argument.
    EXPECT_EQ(line->text(), QStringLiteral("getblockcount "));
    EXPECT_EQ(line->cursorPosition(), line->text().size());
    EXPECT_FALSE(view->suggestions()->isVisible());
    EXPECT_TRUE(line->hasFocus());
    EXPECT_EQ(view->prompt()->text(), QStringLiteral("ridovuvi-cli"));
}

// Sending "stop" again leaves it in the history once, as the newest: Up gives "stop", then
// "getblock", and a third Up stays there. Down returns to "stop" and then past the newest to an
// empty input.
TEST_F(ConsoleViewTest, ArrowsBrowseTheHistoryAndEnterKeepsTheFocus) {
    for (const char *l : {"stop", "getblock", "stop"}) {
        type(l);
        enter();
        EXPECT_TRUE(line->hasFocus());
        EXPECT_TRUE(line->text().isEmpty());
    }
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_EQ(line->text(), QStringLiteral("stop"));
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_EQ(line->text(), QStringLiteral("getblock"));
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_EQ(line->text(), QStringLiteral("getblock"));
    QTest::keyClick(line, Qt::Key_Down);
    EXPECT_EQ(line->text(), QStringLiteral("stop"));
    QTest::keyClick(line, Qt::Key_Down);
    EXPECT_EQ(line->text(), QString());
}

TEST_F(ConsoleViewTest, EachAnswerStandsUnderItsOwnCommandAndRowsCopyAsPlainText) {
    // The service gets "getblock" as the word and "1" as an argument, so the answer below is
    // addressed to "getblock".
    type("getblock 1");
    enter();
    type("stop");
    enter();
    auto *model = static_cast<ConsoleEntryModel *>(view->entries()->model());
    EXPECT_TRUE(model->anyPending());
    // The later command is answered first. Its answer becomes the third row, and the first command
    // must still count as unanswered.
    answers.answer(QStringLiteral("stop"), QStringLiteral("{\"ok\":true}"));
    ASSERT_TRUE(pollUntil([&] { return rows(view).size() == 3; }));
    EXPECT_FALSE(model->index(0).data(ConsoleEntryModel::AnsweredRole).toBool());
    EXPECT_TRUE(model->index(1).data(ConsoleEntryModel::AnsweredRole).toBool());
    answers.answer(QStringLiteral("getblock"), QStringLiteral("<b>not json</b>"));
    ASSERT_TRUE(pollUntil([&] { return rows(view).size() == 4; }));
    // The late answer is inserted under row 0 and pushes "stop" down. JSON is indented anew, while
    // text that is not JSON keeps its characters, tags included.
    EXPECT_EQ(rows(view), (QStringList{"getblock 1", "<b>not json</b>", "stop", "{\n  \"ok\": true\n}"}));
    EXPECT_FALSE(model->anyPending());

    RecordingClipboard clipboard;
    VeskClipboard::install(&clipboard);
    view->entries()->selectAll();
    focusOn(view->entries(), Qt::MouseFocusReason);
    QTest::keyClick(view->entries(), Qt::Key_C, Qt::ControlModifier);
    // The recording clipboard is a local of this test, so it is taken out before it goes out of
    // scope.
    VeskClipboard::install(nullptr);
    EXPECT_EQ(clipboard.last, QStringLiteral("getblock 1\n<b>not json</b>\nstop\n{\n  \"ok\": true\n}"));
}

// The record is a Tab stop only once it holds entries (empty, it would take
// the focus and show nothing); reached by the keyboard, the entry it is on
// wears the kit's focus outline.
TEST_F(ConsoleViewTest, TheRecordTakesTheKeyboardOnlyWithEntriesAndOutlinesTheOneItIsOn) {
    QTest::keyClick(line, Qt::Key_Backtab);
    EXPECT_NE(QApplication::focusWidget(), view->entries()) << "an empty record is no Tab stop";

    focusOn(line);
    type("stop");
    enter();
    answers.answer(QStringLiteral("stop"), QStringLiteral("{\"ok\":true}"));
    ASSERT_TRUE(pollUntil([&] { return rows(view).size() == 2; }));
    // The input is put back in focus so that Backtab steps from it to the record, this time with
    // two rows there.
    focusOn(line);
    QTest::keyClick(line, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), view->entries());
    const QModelIndex current = view->entries()->currentIndex();
    ASSERT_TRUE(current.isValid());
    const QRect row = view->entries()->visualRect(current);
    const QImage shown = view->entries()->viewport()->grab().toImage();
    const QColor primary = VeskTheme::of(view).colors().primary;
    // visualRect() and the grabbed picture both use viewport coordinates. The middle of the left
    // edge and the middle of the top edge are sampled, where the outline runs.
    EXPECT_EQ(shown.pixelColor(row.left(), row.center().y()), primary);
    EXPECT_EQ(shown.pixelColor(row.center().x(), row.top()), primary);
}

// A painter of a paint event has no clip of its own: an answer thousands of
// lines tall still draws only the lines in view, accented or not.
TEST_F(ConsoleViewTest, AHugeAnswerDrawsOnlyTheLinesInView) {
    // Returns the size of the recorded painting commands, which grows with the lines drawn.
    // Earlier answers stay in the record, so it waits for an even number of rows, one answer per
    // command, with the new one last, and scrolls down to it.
    const auto drawnBytes = [this](const QString &answer) {
        type("getblock 1");
        enter();
        answers.answer(QStringLiteral("getblock"), answer);
        EXPECT_TRUE(pollUntil([&] { return rows(view).size() % 2 == 0 && rows(view).last() == answer; }));
        view->entries()->scrollToBottom();
        QCoreApplication::processEvents();
        QPicture picture;
        view->entries()->viewport()->render(&picture);
        return picture.size();
    };
    for (const QChar accent : {QChar(u'x'), QChar(0x00E9)}) {
        const auto text = [accent](qsizetype n) {
            QString t(n, QLatin1Char('x'));
            // Puts the accent at every 80th character, 75 of them in 6'000, so it occurs all
            // through the text. For 'x' the text stays plain.
            for (qsizetype i = 0; i < n; i += 80) t[i] = accent;
            return t;
        };
        // More than the view holds, and 34 times as much.
        const qint64 inView = drawnBytes(text(6'000));
        const qint64 whole = drawnBytes(text(204'800));
        // Drawing every line would take roughly 34 times the bytes, so a factor of two leaves room
        // for small differences and still catches it.
        EXPECT_LT(whole, 2 * inView) << "accent " << int(accent.unicode());
    }
}

TEST(CLIConsoleViewTest, ShowsProgressThenTheConsoleNothingOrTheFailureWithRetry) {
    FakeClock clock;
    auto window = keyboardWindow(600, 300);
    int calls = 0;
    Completion gate;
    // The first call waits at the gate and then throws; later calls find the gate already open and
    // return an empty list. `calls` thus steers the view through failed, then empty after the
    // retry, then a third look when shown again.
    auto *view = new CLIConsoleView(nullptr, [&]() -> QCoro::Task<QList<ConsoleService>> {
        ++calls;
        co_await gate.wait();
        if (calls == 1) throw std::runtime_error("cannot list /data/assets/bin: Permission denied");
        co_return QList<ConsoleService>();
    });
    (new QVBoxLayout(window.get()))->addWidget(view);
    ASSERT_TRUE(pollUntil([&] { return view->state() == CLIConsoleView::State::loading; }));
    EXPECT_EQ(calls, 1);
    gate.complete();
    ASSERT_TRUE(pollUntil([&] { return view->state() == CLIConsoleView::State::failed; }));
    EXPECT_EQ(view->message()->text(), QStringLiteral("Error: cannot list /data/assets/bin: Permission denied"));
    EXPECT_TRUE(view->retry()->isVisible());
    QTest::mouseClick(view->retry(), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return view->state() == CLIConsoleView::State::empty; }));
    EXPECT_EQ(view->message()->text(), QStringLiteral("No CLI services available."));
    EXPECT_FALSE(view->retry()->isVisible());
    EXPECT_EQ(calls, 2);

    // Shown again while none was found, it looks again and keeps its words meanwhile.
    view->hide();
    view->show();
    // Checked before the event loop runs again: the view must not fall back to its loading state
    // while it looks once more.
    EXPECT_EQ(view->state(), CLIConsoleView::State::empty);
    ASSERT_TRUE(pollUntil([&] { return calls == 3; }));
    EXPECT_EQ(view->message()->text(), QStringLiteral("No CLI services available."));
}

} // namespace

namespace {
// The target's name before the input reads on one line at every text size,
// in every look's monospaced font: at 200 % "ridovuvi-cli" broke after its
// hyphen in a prompt kept as narrow as at 100 %.
TEST_F(ConsoleViewTest, ThePromptsNameKeepsOneLineAtEveryTextSize) {
    inEveryLookAtBothSizes([&](const std::string &where) {
        // Lets the new look and text scale reach the widgets before the prompt is measured.
        QCoreApplication::processEvents();
        window->resize(1200, 400);
        QCoreApplication::processEvents();
        VeskTextView *prompt = view->prompt();
        ASSERT_EQ(prompt->text(), QStringLiteral("ridovuvi-cli"));
        // At the largest width nothing has to wrap, so this is the height of one line. If the
        // prompt's real width broke the name, its height there would be greater.
        const int oneLine = prompt->heightForWidth(QWIDGETSIZE_MAX);
        EXPECT_EQ(prompt->heightForWidth(prompt->width()), oneLine) << where << ": " << prompt->width() << " px wide";
    });
}

TEST_F(ConsoleViewTest, TheConsoleInTwoLooks) {
    const std::pair<VeskThemeStyle, const char *> looks[] = {{VeskThemeStyle::dorvaneV2, "dorvaneV2"},
                                                             {VeskThemeStyle::win95, "win95"}};
    for (const auto &[style, lookName] : looks) {
        KitTestLook look(style);
        // Declared before the window, so it is destroyed after the view whose services point to
        // it.
        Answers local;
        QList<ConsoleService> services;
        services.append(
            local.service(QStringLiteral("ridovuvi-cli"), {"getblockcount", "getblock", "get_new_address"}));
        // A second target, unlike in the fixture: "getb" now matches commands of both.
        services.append(local.service(QStringLiteral("bitcoin-cli"), {"getblockchaininfo"}));
        auto shotWindow = keyboardWindow(700, 420);
        auto *shown = new ConsoleView(services);
        (new QVBoxLayout(shotWindow.get()))->addWidget(shown);
        QLineEdit *input = shown->input()->lineEdit();
        focusOn(input, Qt::MouseFocusReason);
        QTest::keyClicks(input, "getblockcount");
        QTest::keyClick(input, Qt::Key_Return);
        local.answer(QStringLiteral("getblockcount"), QStringLiteral("{\"blocks\":1234,\"hash\":\"00ab\"}"));
        QTest::keyClicks(input, "get_new_address");
        QTest::keyClick(input, Qt::Key_Return);
        // "get_new_address" is left unanswered here, so the picture shows an answered command, a
        // waiting one and open suggestions together.
        QTest::keyClicks(input, "getb");
        // The result is checked only after the picture is saved, so a run where the suggestions
        // fail to appear still leaves a picture to look at.
        pollUntil([&] { return shown->suggestions()->isVisible(); });
        savePageShot(shotWindow.get(), QStringLiteral("console-%1").arg(QLatin1String(lookName)));
        EXPECT_TRUE(shown->suggestions()->isVisible());
        // The answer comes on a later turn of the loop: wait for it while its target exists.
        local.answer(QStringLiteral("get_new_address"), QStringLiteral("x"));
        auto *model = static_cast<ConsoleEntryModel *>(shown->entries()->model());
        EXPECT_TRUE(pollUntil([&] { return !model->anyPending(); }));
    }
}
} // namespace
