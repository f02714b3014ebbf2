// A person's clicks in the started program, after typing in a field: each
// click lands on the control aimed at, also one that is partly out of view,
// and nothing scrolls between the press and its release.
#include "tests/app/legibility/PressAudit.h"
#include "tests/support/program/StartedProgram.h"

#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

class PointerPresses : public ::testing::Test {
protected:
    void SetUp() override {
        program.startDaemon().post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
        ASSERT_TRUE(program.openHome(StartedProgram::kSmallWindow));
        ASSERT_TRUE(program.waitForStack());
    }
    // A press and, a turn of the loop later, its release, at a point of the window.
    void clickAt(QPoint at) {
        QWindow *handle = program.window()->windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    static QString findings(const QList<PressAudit::Finding> &found) {
        QStringList lines;
        for (const auto &f : found) lines << f.line();
        return lines.join(QLatin1Char('\n'));
    }
    static QScrollArea *viewAround(QWidget *w) {
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p)) return area;
        return nullptr;
    }
    // The daemon refuses the next withdrawal in words that take two lines, and
    // Parent Chain's form is filled in, so that Send brings the refusal up.
    void refuseTheNextWithdrawal() {
        const QString why = QStringLiteral("the enforcer has not seen the parent chain's last blocks yet, so no "
                                           "withdrawal can be placed in a bundle until it catches up with them");
        program.daemon().post(
            QStringLiteral("/faults"),
            Json{{"method", "Withdraw"}, {"error", {{"code", "failed_precondition"}, {"message", why.toStdString()}}}});
        program.type(program.waitForWidget(QStringLiteral("withdrawAddress")), QStringLiteral("tb1qxyz0wm8hf7j3qnfj"));
        program.type(program.waitForWidget(QStringLiteral("withdrawAmount")), QStringLiteral("0.001"));
    }
    // Clicks Send and closes the refusal it brings up, until Send is no longer busy.
    ::testing::AssertionResult sendAndCloseTheRefusal(VeskButton *send) {
        program.click(send);
        if (!program.waitFor([&] { return program.openDialog() != nullptr; }))
            return ::testing::AssertionFailure() << "no refusal shows";
        program.openDialog()->close();
        if (!program.waitFor([&] { return !program.openDialog() && !StartedProgram::spokenState(send).busy; }))
            return ::testing::AssertionFailure() << "the refusal stays open or Send stays busy";
        return ::testing::AssertionSuccess();
    }

    StartedProgram program;
    // The look and text size a test changes are the next test's again.
    struct KeptLook {
        VeskThemeData data = VeskTheme::application().data();
        qreal scale = VeskTheme::application().textScale();
        ~KeptLook() {
            VeskTheme::application().setData(data);
            VeskTheme::application().setTextScale(scale);
        }
    } keptLook;
};

// Parent Chain's Send, pushed to the window's foot by a refusal that takes two
// lines: a click on the strip of it that shows sends the withdrawal.
TEST_F(PointerPresses, AClickOnAPartlyHiddenSendSendsTheWithdrawal) {
    program.clickTab(QStringLiteral("Parent Chain"));
    auto *send = program.waitForWidget<VeskButton>(QStringLiteral("withdrawSend"));
    ASSERT_TRUE(send);
    refuseTheNextWithdrawal();
    QScrollArea *view = viewAround(send);
    ASSERT_TRUE(view);
    view->ensureWidgetVisible(send, 0, 8);
    ASSERT_TRUE(sendAndCloseTheRefusal(send));
    ASSERT_EQ(program.calls(QStringLiteral("Withdraw")).size(), 1u);

    // The person corrects the amount in a window so low that the page
    // scrolls round the card, scrolled so that only a strip of Send shows at
    // the foot (in the window's own size, Send stays in view).
    program.type(program.find(QStringLiteral("withdrawAmount")), QStringLiteral("0.002"));
    VeskTheme::application().setTextScale(2.0);
    program.window()->resize(StartedProgram::kSmallWindow.width(), program.window()->minimumSizeHint().height());
    // Scrolled again until the page has settled round its new size.
    QRect shown;
    program.waitFor([&] {
        const int top = send->mapTo(view->widget(), QPoint(0, 0)).y();
        view->verticalScrollBar()->setValue(top - view->viewport()->height() + 10);
        QCoreApplication::processEvents();
        shown = PressAudit::shownPart(send);
        return shown.height() > 2 && shown.height() < send->height();
    });
    ASSERT_TRUE(shown.height() > 2 && shown.height() < send->height())
        << "Send shows " << shown.height() << " of its " << send->height() << " px";
    clickAt(shown.center());
    EXPECT_TRUE(program.waitFor([&] { return program.calls(QStringLiteral("Withdraw")).size() == 2; }, 5000))
        << "the click on Send reached no daemon";
}

// The Dutch Auction creation panel: the person clicks each field where it
// shows and types its value; every field holds what was typed into it, and
// no press moves the control it pressed.
TEST_F(PointerPresses, ClicksFromFieldToFieldOfTheCreationPanelKeepTheirPlace) {
    program.clickTab(QStringLiteral("Dutch Auction"));
    QWidget *panel = program.waitForWidget(QStringLiteral("createAuctionForm"));
    ASSERT_TRUE(panel);
    const char *const names[] = {"createBaseAmount", "createStartBlock", "createDuration", "createInitialPrice",
                                 "createFinalPrice"};
    // From the top field, typed into from the keyboard.
    program.type(program.waitForWidget(QString::fromLatin1(names[0])), QStringLiteral("7"));
    struct Seen {
        QString name, typed;
        QPoint at;
    };
    std::vector<Seen> seen;
    for (const char *name : names) {
        auto *field = program.find<VeskTextField>(QString::fromLatin1(name));
        ASSERT_TRUE(field) << name;
        const QRect part = PressAudit::shownPart(field->findChild<QLineEdit *>());
        if (part.height() > 2)
            seen.push_back({QString::fromLatin1(name), QString::number(seen.size() + 11), part.center()});
    }
    ASSERT_GE(seen.size(), 3u);
    for (const Seen &s : seen) {
        clickAt(s.at);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, s.typed);
        QCoreApplication::processEvents();
    }
    for (const Seen &s : seen)
        EXPECT_EQ(program.find<VeskTextField>(s.name)->text().toStdString(), s.typed.toStdString())
            << s.name.toStdString();

    const QList<PressAudit::Finding> found = PressAudit::pressesThatMove(panel);
    EXPECT_TRUE(found.isEmpty()) << findings(found).toStdString();
}

// At the largest text size, where the scrolling forms hold more than they
// show: each field scrolled so that only a strip of it shows, at the view's
// top or foot, takes the focus from a click on that strip, and what is typed
// lands in it (not in the field focused before, not on the form's frame).
TEST_F(PointerPresses, AClickOnTheStripOfAFieldThatShowsFocusesItInEveryScrollingForm) {
    const struct {
        VeskThemeStyle style;
        bool dark;
    } looks[] = {{VeskThemeStyle::yssel, true}, {VeskThemeStyle::win95, false}};
    const char *const tabs[] = {"Dutch Auction", "Parent Chain", "AMM", "Messaging", "BMM", "Home"};
    for (const auto &look : looks) {
        const QColor primary(0xF7, 0x93, 0x1E);
        VeskTheme::application().setData(look.dark
                                             ? VeskThemeData::darkTheme(primary, VeskFontValues::inter, look.style)
                                             : VeskThemeData::lightTheme(primary, VeskFontValues::inter, look.style));
        VeskTheme::application().setTextScale(2.0);
        for (const char *tab : tabs) {
            SCOPED_TRACE(toName(look.style).toStdString() + " " + tab);
            program.clickTab(QString::fromLatin1(tab));
            QCoreApplication::processEvents();
            QWidget *content = program.waitForWidget(QStringLiteral("sidechainAppContent"));
            ASSERT_TRUE(content);
            const QStringList lost = PressAudit::lostStripPresses(content);
            EXPECT_TRUE(lost.isEmpty()) << lost.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// The forms whose button ends them, in the window's own size, in every look
// at 100 % and 200 %: the button (Parent Chain's Send, the creation panel's
// Create Auction) and the title of the card or panel round it show whole,
// before and after a refusal whose words may take two lines or more, which
// shows whole too.
TEST_F(PointerPresses, TheFormsButtonAndTitleShowWholeBeforeAndAfterARefusal) {
    struct Case {
        const char *tab, *button, *around, *title, *error;
        std::function<void(VeskButton *)> refuse;
    };
    const Case cases[] = {
        {"Parent Chain", "withdrawSend", "withdrawCard", "cardTitle", "cardError",
         [&](VeskButton *send) {
             refuseTheNextWithdrawal();
             StartedProgram::scrollIntoView(send);
             ASSERT_TRUE(sendAndCloseTheRefusal(send));
         }},
        // Nothing filled in: the form refuses itself.
        {"Dutch Auction", "createAuctionButton", "createAuctionPanel", "sidePanelTitle", "createAuctionError",
         [&](VeskButton *create) {
             StartedProgram::scrollIntoView(create);
             program.click(create);
         }},
    };
    const auto whole = [](QWidget *w) { return w && PressAudit::shownPart(w).size() == w->size(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab);
        program.clickTab(QString::fromLatin1(c.tab));
        auto *button = program.waitForWidget<VeskButton>(QString::fromLatin1(c.button));
        QWidget *around = program.find(QString::fromLatin1(c.around));
        ASSERT_TRUE(button && around);
        const auto title = [&] { return around->findChild<QWidget *>(QString::fromLatin1(c.title)); };
        const auto error = [&] {
            QWidget *line = around->findChild<QWidget *>(QString::fromLatin1(c.error));
            return line && line->isVisible() ? line : nullptr;
        };
        const auto checkEveryLook = [&](bool refused) {
            for (VeskThemeStyle style :
                 {VeskThemeStyle::vesk, VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2})
                for (qreal scale : {1.0, 2.0}) {
                    SCOPED_TRACE(toName(style).toStdString() + " " + std::to_string(int(scale * 100)) +
                                 (refused ? " refused" : ""));
                    VeskTheme::application().setData(
                        VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), VeskFontValues::inter, style));
                    VeskTheme::application().setTextScale(scale);
                    const auto shown = [&] { return whole(button) && whole(title()) && (!refused || whole(error())); };
                    program.waitFor(shown, 3000);
                    EXPECT_TRUE(whole(button)) << c.button << " shows " << PressAudit::shownPart(button).height()
                                               << " of its " << button->height() << " px";
                    EXPECT_TRUE(whole(title())) << "the title is cut";
                    if (refused) {
                        EXPECT_TRUE(whole(error())) << "the refusal is cut";
                    }
                }
        };
        checkEveryLook(false);
        c.refuse(button);
        ASSERT_TRUE(program.waitFor([&] { return error() != nullptr; })) << "no refusal shows";
        checkEveryLook(true);
    }
}

} // namespace
