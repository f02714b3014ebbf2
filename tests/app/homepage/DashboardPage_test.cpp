// The dashboard tab inside the real home page, over the shell's provider, a
// settings store and the cards' providers on a canned node client: editing
// hides the bottom bar, a store that refuses the write shows the toast and
// keeps edit mode and the stored text. Pictures of the dashboard, edit mode, a
// drag, the library and the size dialog in every look and palette
// (RIDOVUVI_PAGE_SHOTS=<dir> writes them).
#include "app/RidovuviModule.h"
#include "core/settings/ClientSettings.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/Polling.h"
#include "tests/support/SidechainCardProviders.h"
#include "tests/support/ui/PageShots.h"
#include "ui/frame/homepage/HomepageCell.h"
#include "ui/frame/homepage/HomepageEditBar.h"
#include "ui/frame/homepage/HomepageView.h"
#include "ui/frame/homepage/WidgetLibrary.h"
#include "ui/frame/homepage/WidgetSizeDialog.h"
#include "ui/pages/home/SidechainHomepagePage.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/ShellTabRoutes.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/SidechainHomepageProvider.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/feedback/VeskToastCard.h"
#include "ui/widgets/feedback/VeskToastHost.h"

#include <QCursor>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The layout's key in the settings store. The first test writes it before a provider loads and
// compares its text around a failed and a successful save.
const QString kLayoutKey = QStringLiteral("ridovuvi_homepage_configuration");

// Builds the home page over real providers and an in-memory store. The store is a member and not
// made in SetUp, so a layout written by a test survives a second SetUp, which then loads it into a
// fresh provider.
class DashboardPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
        locator().registerSingleton<SidechainModule>(module);
        locator().registerSingleton(std::make_shared<ClientSettings>(store, log.logger()));
        // Drops the old providers before new ones are built. Assigning alone would construct the
        // new set while the old one is still alive.
        cards.reset();
        cards = std::make_unique<SidechainCardProviders>();
        // Created after the settings are registered, because the layout it loads comes from there.
        // The aliases below make both interfaces answer with this same object.
        locator().registerSingleton(SidechainHomepageProvider::create());
        locator().registerAlias<HomepageProvider, SidechainHomepageProvider>();
        locator().registerAlias<HomepageEditing, SidechainHomepageProvider>();
        provider = locator().get<SidechainHomepageProvider>();
        // Loading finishes on a later turn of the event loop, and a page opened earlier could show
        // cards other than the stored ones.
        ASSERT_TRUE(pollUntil([&] { return provider->isLoaded(); }));
    }
    void TearDown() override {
        // Widgets go first, while the providers they show still exist.
        window.reset();
        // Objects handed to deleteLater are destroyed now and not after the locator has been
        // emptied.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VeskTheme::application().setData(previousLook);
        cards.reset();
        locator().reset();
    }
    // Can be called again within a test: the old window is deleted along with its page, and a new
    // one takes up the current theme.
    void open(QSize size = QSize(1280, 820)) {
        window.reset(new QWidget);
        window->resize(size);
        // The pointer rests away from the menu bar, whose menus open on hover.
        const QPoint rest(size.width() - 2, size.height() - 2);
        QCursor::setPos(rest);
        const QStringList routes = module->tabRoutes();
        // Owned by the window through its parent, so this pointer is valid only until the window
        // is reset.
        page = new SidechainHomePage(RouteValue("SidechainHomeRoute"), root, shellTabRouteConfig(routes),
                                     shellTabOrder(routes), {}, window.get());
        page->resize(size);
        window->show();
        // Sent after show(), since the window has no handle to send it to before that.
        QTest::mouseMove(window->windowHandle(), rest);
        ASSERT_TRUE(pollUntil([&] { return dashboard() != nullptr; }));
        QCoreApplication::processEvents();
    }
    // Null until the tab's page has been built, which open() waits for.
    HomepageView *dashboard() const {
        auto *tab = window->findChild<SidechainHomepagePage *>("SidechainHomepagePage");
        return tab ? tab->view() : nullptr;
    }
    // Runs the event loop for a fixed time, so that timers, layout and painting go on before a
    // picture is taken.
    void settle(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    bool toastShows(const QString &text) {
        for (VeskToastCard *card : VeskToastHost::of(VeskOverlayHost::of(window.get()))->cards())
            if (card->message() == text) return true;
        return false;
    }

    std::shared_ptr<RidovuviModule> module = std::make_shared<RidovuviModule>();
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    CapturedLog log;
    std::unique_ptr<SidechainCardProviders> cards;
    std::shared_ptr<SidechainHomepageProvider> provider;
    // Declared before the window, so it is still there when the page that uses it is destroyed.
    RootRouter root{{}};
    std::unique_ptr<QWidget> window;
    SidechainHomePage *page = nullptr;
    // Read when the fixture is constructed, before a test changes the theme, which belongs to the
    // whole process.
    VeskThemeData previousLook = VeskTheme::application().data();
};

TEST_F(DashboardPageTest, EditingHidesTheBottomBarAndARefusedSaveKeepsEditModeAndTheStoredText) {
    // Leaves out balance_card, which the default layout has. Its absence further down shows that
    // the stored layout was loaded.
    awaitTask(store->setString(kLayoutKey, R"({"widgets":[{"widgetId":"quote_bar"},{"widgetId":"send_card"}],)"
                                           R"("lastModified":"2026-01-02T03:04:05.006"})"));
    // Lets go of the test's own hold on the provider, so that the old one ends with the locator's
    // reset and SetUp builds another from the stored text.
    provider = nullptr;
    locator().reset();
    SetUp();
    open();
    EXPECT_EQ(page->tabRouter()->activeIndex(), 3) << "the dashboard";
    HomepageView *view = dashboard();
    ASSERT_TRUE(view->cell("send_card"));
    EXPECT_FALSE(view->cell("balance_card"));
    EXPECT_TRUE(page->bottomBar()->isVisible());

    QTest::mouseClick(view->editButton(), Qt::LeftButton, {}, view->editButton()->rect().center());
    ASSERT_TRUE(pollUntil([&] { return !page->bottomBar()->isVisible(); }));
    EXPECT_TRUE(view->editBar()->isVisible());

    const QString stored = *store->value(kLayoutKey);
    // While this text is not empty, writes fail with it, and the toast below has to repeat it.
    store->failWritesWith = "read-only file system";
    QTest::mouseClick(view->editBar()->done(), Qt::LeftButton, {}, view->editBar()->done()->rect().center());
    ASSERT_TRUE(pollUntil([&] { return toastShows("Could not save the homepage: read-only file system"); }))
        << "the toast names the error";
    EXPECT_TRUE(provider->isEditingHomepage());
    EXPECT_TRUE(view->editBar()->isVisible());
    EXPECT_FALSE(page->bottomBar()->isVisible());
    EXPECT_EQ(store->value(kLayoutKey), stored);

    store->failWritesWith.clear();
    QTest::mouseClick(view->editBar()->done(), Qt::LeftButton, {}, view->editBar()->done()->rect().center());
    ASSERT_TRUE(pollUntil([&] { return page->bottomBar()->isVisible(); }));
    // No card was touched, yet the text differs from the seeded one; this tells a save that went
    // through from one that was skipped.
    EXPECT_NE(store->value(kLayoutKey), stored);
}

// Takes five pictures for each look, all with the same provider. Each round therefore has to put
// the cards back and leave edit mode before the next begins.
TEST_F(DashboardPageTest, PicturesInEveryLook) {
    PICTURES_ONLY();
    const QColor primary(0xF7, 0x93, 0x1E);
    for (const VeskThemeBundle &b : veskThemeBundles())
        for (bool light : {true, false}) {
            // A bundle without a dark palette is pictured once, and its name then carries neither
            // -light nor -dark.
            if (!light && !b.supportsDark) continue;
            VeskTheme::application().setData(light ? VeskThemeData::lightTheme(primary, VeskFontValues::inter, b.style)
                                                   : VeskThemeData::darkTheme(primary, VeskFontValues::inter, b.style));
            const QString name = b.id() + (b.supportsDark ? (light ? "-light" : "-dark") : QString()) + "-dashboard";
            open();
            HomepageView *view = dashboard();
            settle(40);
            savePageShot(window.get(), name);

            provider->startEdit();
            settle(40);
            savePageShot(window.get(), name + "-edit");

            HomepageCell *card = view->cell("balance_card");
            QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
            // Moves 30 right and 40 down, 50 pixels in a straight line, with the button still
            // held, so the next picture shows the card in mid-drag.
            QTest::mouseMove(card, card->rect().center() + QPoint(30, 40));
            settle(40);
            savePageShot(window.get(), name + "-drag");
            // Released on the view instead of the card, so the card's centre is converted to the
            // view's coordinates.
            QTest::mouseRelease(view, Qt::LeftButton, {}, card->mapTo(view, card->rect().center()));

            // Taken off the dashboard first, so that the library can offer it as the tile clicked
            // below.
            provider->remove("send_card");
            QTest::mouseClick(view->editBar()->addWidget(), Qt::LeftButton);
            ASSERT_TRUE(pollUntil([&] { return window->findChild<WidgetLibrary *>() != nullptr; }));
            settle(40);
            savePageShot(window.get(), name + "-library");

            auto *library = window->findChild<WidgetLibrary *>();
            auto *tile = library->tile("send_card")->findChild<VeskTappable *>();
            QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
            ASSERT_TRUE(pollUntil([&] { return window->findChild<WidgetSizeDialog *>() != nullptr; }));
            settle(40);
            savePageShot(window.get(), name + "-size-dialog");
            for (VeskDialogRoute *r : VeskDialogRoute::openIn(window.get())) r->close();
            QCoreApplication::processEvents();
            // The next look starts from the default cards again.
            provider->add("send_card", std::nullopt);
            // Adding alone need not restore the old place, so the card is moved back to its spot
            // by the table.
            provider->moveTo("send_card", "ridovuvi_table");
            // Saves and ends edit mode, and is awaited so that the next window does not open in
            // the middle of it.
            awaitTask(provider->finishEdit());
        }
}

} // namespace
