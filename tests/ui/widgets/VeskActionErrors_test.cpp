/*
 * Checks that an exception thrown by a page's callback ends up, as readable text, in the handler
 * set on the page or window around the control. The controls and the menu entry get a callback
 * that throws, are shown under a widget with a handler, and are driven by simulated mouse or key
 * input. The handler turns the exception pointer into text with describe() and stores it, and the
 * tests compare the stored list. The last test calls describe() directly, with no widget at all.
 */
#include "core/rpcs/transport/DaemonAdmission.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/inputs/VeskCheckbox.h"
#include "ui/widgets/inputs/VeskSlider.h"
#include "ui/widgets/inputs/VeskSwitch.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskToggle.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {
// A page's callback that fails, run by a click on a kit control: the failure
// reaches the page's handler and nothing is thrown into the event loop.
struct Control {
    const char *what;
    // Returns a control without a parent; adding it to the page's layout hands it to the page,
    // which deletes it.
    std::function<QWidget *()> make;
    // The input that makes this control run its callback. The text field rows cast the widget back
    // to VeskTextField, so `make` and `use` of a row must agree on the type.
    std::function<void(QWidget *)> use;
};

void fail() { throw std::runtime_error("wallet is locked"); }

void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

TEST(VeskActionErrorsTest, APagesCallbackThatFailsReachesItsHandlerFromEveryControl) {
    const Control controls[] = {
        {"tappable", [] { return new VeskTappable(new QLabel("row"), [] { fail(); }); }, click},
        {"check box",
         [] {
             return new VeskCheckbox(
                 false, [](bool) { fail(); }, QStringLiteral("Keep logs"));
         },
         click},
        {"switch", [] { return new VeskSwitch(false, [](bool) { fail(); }); }, click},
        {"toggle",
         [] {
             return new VeskToggle(
                 false, [](bool) { fail(); }, QStringLiteral("Raw"));
         },
         click},
        {"slider",
         [] {
             // The value starts at 0, so a click in the middle of the track asks for another value
             // and the callback has a reason to run.
             return new VeskSlider(
                 0, [](qreal) { fail(); }, 0, 7, 7);
         },
         click},
        {"text field, enter",
         [] {
             VeskTextFieldOptions o;
             o.onSubmitted = [](const QString &) { fail(); };
             return new VeskTextField(o);
         },
         [](QWidget *w) { QTest::keyClick(static_cast<VeskTextField *>(w)->lineEdit(), Qt::Key_Return); }},
        {"text field, edit",
         [] {
             VeskTextFieldOptions o;
             o.onChanged = [](const QString &) { fail(); };
             return new VeskTextField(o);
         },
         [](QWidget *w) { QTest::keyClicks(static_cast<VeskTextField *>(w)->lineEdit(), "a"); }},
    };
    for (const Control &c : controls) {
        QWidget page;
        page.resize(400, 200);
        auto *layout = new QVBoxLayout(&page);
        QWidget *control = c.make();
        layout->addWidget(control);
        std::vector<QString> handled;
        VeskActionErrors::setHandler(&page,
                                     [&](std::exception_ptr e) { handled.push_back(VeskActionErrors::describe(e)); });
        // The layout has to give the control its real size first, because the click is aimed at
        // the centre of its rectangle.
        page.show();
        QCoreApplication::processEvents();
        EXPECT_NO_THROW(c.use(control)) << c.what;
        // Comparing the whole list also catches a failure that is reported twice.
        EXPECT_EQ(handled, std::vector<QString>{"wallet is locked"}) << c.what;
    }
}

TEST(VeskActionErrorsTest, AFailingMenuEntryClosesTheMenuAndGoesToTheWindowsHandler) {
    std::unique_ptr<QWidget> window(testWindow());
    std::vector<QString> handled;
    VeskActionErrors::setHandler(window.get(),
                                 [&](std::exception_ptr e) { handled.push_back(VeskActionErrors::describe(e)); });
    auto *entry = VeskMenuItem::text(QStringLiteral("Delete"), [] { fail(); });
    auto running =
        showVeskMenu(window.get(), new VeskMenu(QList<VeskMenuEntity *>{entry}), window->mapToGlobal(QPoint(40, 40)));
    QCoreApplication::processEvents();
    EXPECT_NO_THROW(click(entry));
    EXPECT_EQ(handled, std::vector<QString>{"wallet is locked"});
    // No events are processed after the click, so the menu must already be closed when the click
    // returns.
    EXPECT_EQ(VeskMenuLayer::openIn(window.get()), nullptr);
}
// A call the gate held back because the daemon's port is not ours is told
// as what it means to the person, not in the gate's own words.
TEST(VeskActionErrorsTest, ACallHeldBackFromTheDaemonsPortIsToldAsTheDaemonNotRunning) {
    DaemonAdmission::guard(30452);
    const auto refusal = DaemonAdmission::refusal(QUrl(QStringLiteral("http://127.0.0.1:30452/")));
    // The guard is process-wide state, so it is lifted before the first assertion: a failing
    // ASSERT leaves the test at once and would otherwise leave the port guarded for later tests.
    DaemonAdmission::reset();
    ASSERT_TRUE(refusal.has_value());
    const QString told = VeskActionErrors::describe(std::make_exception_ptr(*refusal));
    EXPECT_EQ(told, QStringLiteral("The daemon is not running on port 30452, so nothing was sent to it"));
    EXPECT_FALSE(told.contains(QStringLiteral("accept connections")));
    // An ordinary exception keeps its own message; only the refusal is reworded.
    EXPECT_EQ(VeskActionErrors::describe(std::make_exception_ptr(std::runtime_error("wallet is locked"))),
              QStringLiteral("wallet is locked"));
}
} // namespace
