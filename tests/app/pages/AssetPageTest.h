/*
 * Gives page tests a window, a recording clipboard and helpers for menus, themes and screenshots.
 * SetUp installs the clipboard over the base fixture, a test then opens its page with openPage,
 * and TearDown undoes it all in reverse. The theme and the clipboard are shared by the whole
 * application, so both must be put back after each test.
 */
#pragma once

#include "tests/app/providers/AssetStandinTest.h"
#include "tests/support/Polling.h"
#include "tests/support/TypeInto.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/PageShots.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

struct AssetPageClipboard : VeskClipboard {
    // Holds the last copied text only; each copy replaces the one before.
    QString copied;
    void setText(const QString &text) override { copied = text; }
};

// A page of the asset tabs in a window of its own, against the stand-in.
class AssetPageTest : public AssetStandinTest {
protected:
    void SetUp() override {
        AssetStandinTest::SetUp();
        VeskClipboard::install(&clipboard);
    }
    void TearDown() override {
        // The page goes first, while the clipboard and the base fixture's set-up are still in
        // place.
        window.reset();
        VeskClipboard::install(nullptr);
        VeskTheme::application().setData(previousLook);
        AssetStandinTest::TearDown();
    }

    // The layout hands the page to the window, so the returned pointer dies with it, at TearDown
    // or at the next openPage.
    template <class Page>
    Page *openPage(int w = 1280, int h = 800) {
        window = keyboardWindow(w, h);
        auto *page = new Page;
        (new QVBoxLayout(window.get()))->addWidget(page);
        window->show();
        return page;
    }
    static QStringList labels(const QList<VeskMenuEntity *> &items) {
        QStringList out;
        for (VeskMenuEntity *e : items) {
            if (auto *item = qobject_cast<VeskMenuItem *>(e)) out << item->accessibleText();
            // Uses up the entries: each is due for deletion afterwards, also those that are no
            // VeskMenuItem and give no label.
            e->deleteLater();
        }
        return out;
    }
    // Runs the entry with that label and drops the others.
    static void choose(const QList<VeskMenuEntity *> &items, const QString &label) {
        for (VeskMenuEntity *e : items) {
            auto *item = qobject_cast<VeskMenuItem *>(e);
            // A label that matches nothing runs nothing and raises no failure, so a test has to
            // check the effect.
            if (item && item->accessibleText() == label) item->select();
            e->deleteLater();
        }
    }
    // Every look, with `shoot` called in each.
    template <class Shoot>
    void inEveryLook(Shoot shoot) {
        // The last look stays set after the loop, until TearDown restores the former one.
        for (const VeskThemeBundle &b : veskThemeBundles()) {
            VeskTheme::application().setData(
                VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), VeskFontValues::inter, b.style));
            settle(40);
            shoot(b.id());
        }
    }
    void shot(const QString &name) {
        settle(40);
        ASSERT_FALSE(window->grab().toImage().isNull());
        savePageShot(window.get(), name);
    }

    FakeClock clock;
    AssetPageClipboard clipboard;
    std::unique_ptr<QWidget> window;
    // Read while the fixture is constructed, before SetUp or the test can change the theme.
    VeskThemeData previousLook = VeskTheme::application().data();
};
