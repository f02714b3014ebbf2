#include "tests/support/FakeClock.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/shell/PaletteHotkeys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

class PaletteHotkeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.reset(testWindow(400, 300));
        auto *col = new QVBoxLayout(window.get());
        button = new QPushButton("Tab");
        password = new QLineEdit;
        password->setEchoMode(QLineEdit::Password);
        col->addWidget(button);
        col->addWidget(password);
        keys = std::make_unique<PaletteHotkeys>(window.get(), [this] { ++opened; });
        button->setFocus();
    }

    void press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w, key, mods); }

    FakeClock clock;
    std::unique_ptr<QWidget> window;
    QPushButton *button = nullptr;
    QLineEdit *password = nullptr;
    std::unique_ptr<PaletteHotkeys> keys;
    int opened = 0;
};

TEST_F(PaletteHotkeysTest, ShiftPairOpensOnlyUnder400Ms) {
    press(button, Qt::Key_Shift);
    clock.advance(399);
    press(button, Qt::Key_Shift);
    EXPECT_EQ(opened, 1);
    // A third Shift right after a pair starts a new one.
    clock.advance(10);
    press(button, Qt::Key_Shift);
    EXPECT_EQ(opened, 1);

    clock.advance(1000);
    press(button, Qt::Key_Shift);
    clock.advance(400);
    press(button, Qt::Key_Shift); // too late: becomes the reference
    EXPECT_EQ(opened, 1);
    clock.advance(399);
    press(button, Qt::Key_Shift);
    EXPECT_EQ(opened, 2);
}

TEST_F(PaletteHotkeysTest, OtherKeysBetweenShiftsKeepTheFirstShiftsTime) {
    press(button, Qt::Key_Shift);
    clock.advance(150);
    press(button, Qt::Key_A);
    clock.advance(150);
    press(button, Qt::Key_Space);
    clock.advance(99);
    press(button, Qt::Key_Shift);
    EXPECT_EQ(opened, 1);

    // The time still counts from the first Shift, not from the keys between.
    clock.advance(1000);
    press(button, Qt::Key_Shift);
    clock.advance(300);
    press(button, Qt::Key_A);
    clock.advance(100);
    press(button, Qt::Key_Shift);
    EXPECT_EQ(opened, 1);
}

// Shift+Tab twice, as a person walks back through a dialog's controls: the
// Shifts held for Tab are not taps, and no palette opens over the dialog.
TEST_F(PaletteHotkeysTest, ShiftsHeldForAnotherKeyDoNotCount) {
    press(button, Qt::Key_Backtab, Qt::ShiftModifier);
    clock.advance(150);
    press(button, Qt::Key_Backtab, Qt::ShiftModifier);
    clock.advance(150);
    press(button, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(opened, 0);
    // Nor does a Shift tapped after one of them pair with it.
    clock.advance(100);
    press(button, Qt::Key_Shift);
    EXPECT_EQ(opened, 0);
    clock.advance(100);
    press(button, Qt::Key_Shift);
    EXPECT_EQ(opened, 1);
}

TEST_F(PaletteHotkeysTest, ShiftsTypedIntoATextInputDoNotCount) {
    password->setFocus();
    press(password, Qt::Key_Shift);
    clock.advance(100);
    press(password, Qt::Key_Shift);
    EXPECT_EQ(opened, 0);
    // Nor does one typed there start a pair finished outside.
    button->setFocus();
    clock.advance(100);
    press(button, Qt::Key_Shift);
    EXPECT_EQ(opened, 0);
}

TEST_F(PaletteHotkeysTest, CombinationsOpenAnywhereButNotOnRepeats) {
    press(button, Qt::Key_K, Qt::ControlModifier);
    password->setFocus();
    press(password, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(opened, 2);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, QString(), true);
    QCoreApplication::sendEvent(button, &repeat);
    press(button, Qt::Key_P, Qt::ControlModifier); // Ctrl+P alone is not one of them
    EXPECT_EQ(opened, 2);
}

TEST_F(PaletteHotkeysTest, OtherWindowsAndAGoneListenerAreIgnored) {
    std::unique_ptr<QWidget> other(testWindow(200, 200));
    press(other.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(opened, 0);
    keys.reset();
    press(button, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(opened, 0);
}

} // namespace
