#pragma once

#include "tests/support/ui/KitKeyboard.h"
#include "tests/ui/pages/configeditors/ConfigEditorFixture.h"
#include "ui/pages/configeditors/ConfigEditorFrame.h"
#include "ui/pages/configeditors/OptionBrowser.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/dialogs/VeskDialogSeam.h"
#include "ui/widgets/inputs/VeskDropdownBase.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QLineEdit>
#include <QVBoxLayout>

// An editor page in a shown window against the stand-in, the fake clock the
// only time that moves.
class ConfigEditorPageTest : public ConfigEditorTest {
protected:
    void SetUp() override {
        ConfigEditorTest::SetUp();
        createProviders();
        clock = std::make_unique<FakeClock>();
        window = keyboardWindow(1400, 800);
    }
    void TearDown() override {
        window.reset();
        clock.reset();
        VeskDialogSeam::reset();
        ConfigEditorTest::TearDown();
    }
    template <class Page>
    Page *place(Page *page) {
        (new QVBoxLayout(window.get()))->addWidget(page);
        QCoreApplication::processEvents();
        return page;
    }
    // Types into a field of the option browser as a person would.
    static QLineEdit *typeInto(OptionBrowser *browser, const QString &key, const QString &text, bool clear = true) {
        QLineEdit *edit = browser->row(key)->field()->lineEdit();
        // The offscreen platform drops the window's activation when a page
        // is placed in it; a person's window would be active.
        QApplication::setActiveWindow(edit->window());
        focusOn(edit, Qt::MouseFocusReason);
        if (clear) edit->selectAll();
        if (clear && text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
        else QTest::keyClicks(edit, text);
        // The page redraws on the next pass of the event loop.
        QCoreApplication::processEvents();
        return edit;
    }
    // Opens a dropdown and picks the entry with that label.
    void choose(VeskDropdownBase *dropdown, const QString &label) {
        dropdown->open();
        QCoreApplication::processEvents();
        for (auto *item : window->findChildren<VeskMenuItem *>())
            if (item->accessibleText() == label && item->isVisible()) {
                item->select();
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no menu entry " << label.toStdString();
    }
    static bool waitFor(const std::function<bool()> &done) { return pollUntil(done, 8000); }

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<QWidget> window;
};
