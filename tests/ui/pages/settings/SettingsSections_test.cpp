// The three sections of the settings tab driven through their controls: the
// look and units over the settings provider, the build and the self-update
// over the update provider, and the reset choice handed to the confirmation
// page against the stand-in daemon.
#include "core/config/KnownBinaries.h"
#include "core/formats/Ticker.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/providers/settings/SettingsProvider.h"
#include "core/providers/updates/UpdateProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeBitcoinConf.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LocalUpdateProvider.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/support/ui/PageShots.h"
#include "ui/config/VeskAppLook.h"
#include "ui/pages/reset/ResetConfirmationPage.h"
#include "ui/pages/settings/SettingsAppearance.h"
#include "ui/pages/settings/SettingsInfo.h"
#include "ui/pages/settings/SettingsReset.h"
#include "ui/pages/settings/SettingsSections.h"
#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/shell/VeskAppState.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskAlertCard.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSelectableHash.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogSeam.h"
#include "ui/widgets/feedback/VeskToastCard.h"
#include "ui/widgets/feedback/VeskToastHost.h"
#include "ui/widgets/inputs/VeskCheckbox.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/settings/FontSizeSlider.h"
#include "ui/widgets/settings/ToggleThemeButton.h"
#include "ui/widgets/settings/VeskSettingsRow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {
// A look holder that draws and stores nothing, for the sections that only
// need one to be there.
class StillLook : public VeskAppLook {
public:
    // A fixed answer, and choosers that are finished as soon as they are called, so a section that
    // awaits one goes straight on and no store is written.
    VeskThemeValues themeValue() const override { return VeskThemeValues::system; }
    QCoro::Task<void> chooseTheme(VeskThemeValues) override { co_return; }
    QCoro::Task<void> chooseFontScale(double) override { co_return; }
    QCoro::Task<void> chooseStyle(VeskThemeStyle) override { co_return; }
    QCoro::Task<void> chooseFont(VeskFontValues) override { co_return; }
};

// The settings live in two memory stores that tests can read, hold back or make fail, so the
// sections run over real settings classes without touching a disk. Tests that need a look which
// really changes swap the registered one through appearanceOverTheWindowsLook().
class SettingsSectionsTest : public ::testing::Test {
protected:
    // Together with TearDown this has to bear being run more than once in a test: the test that
    // loops over the look controls calls both by hand to give each round fresh registrations.
    void SetUp() override {
        Environment::overrideInTest(true);
        locator().reset();
        locator().registerSingleton<ClientSettings>(std::make_shared<ClientSettings>(app, nullptr));
        locator().registerSingleton<DorvaneClientSettings>(std::make_shared<DorvaneClientSettings>(dorvane, nullptr));
        locator().registerSingleton<VeskAppLook>(look);
        conf = FakeBitcoinConf::registerNew(BITCOIN_NETWORK_SIGNET);
    }
    void TearDown() override {
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }
    // In a window of its own, drawn in the look of holder when one is given.
    template <class W>
    W *put(W *w, VeskTheme *holder = nullptr) {
        // Replaces the window of an earlier call and destroys the widget in it. The holder is
        // attached before the widget is added, so the widget finds its look from the start and is
        // not first drawn in another.
        window = keyboardWindow(900, 700);
        if (holder) VeskTheme::attach(window.get(), holder);
        (new QVBoxLayout(window.get()))->addWidget(w);
        QCoreApplication::processEvents();
        return w;
    }

    // The section over the settings provider and the window's own look,
    // drawing on holder, in place of the recording one; null when the look
    // did not load.
    SettingsAppearance *appearanceOverTheWindowsLook(VeskTheme &holder) {
        // The provider is registered before the section is built, and the look is given time to
        // load what the store holds; otherwise the controls would be compared with values not yet
        // read.
        locator().registerSingleton(awaitTask(SettingsProvider::create()));
        ownLook = std::make_shared<VeskAppState>(QColor(Qt::blue), &holder);
        if (!pollUntil([&] { return ownLook->isLoaded(); }, 3000)) return nullptr;
        // The still look is taken out first, so that the section finds the window's own look under
        // the VeskAppLook type.
        locator().unregister<VeskAppLook>();
        locator().registerSingleton<VeskAppLook>(ownLook);
        return put(new SettingsAppearance, &holder);
    }

    TempInstance instance;
    // Filled by appearanceOverTheWindowsLook() and kept here so that the look lives on after that
    // call returns.
    std::shared_ptr<VeskAppState> ownLook;
    // The app's own store holds font, font_scale, theme and bitcoin_unit under separate keys. The
    // style is kept in the other store, inside one JSON record under dorvane_settings, which is
    // why a write of it has to preserve its neighbours.
    std::shared_ptr<MemoryStore> app = std::make_shared<MemoryStore>();
    std::shared_ptr<MemoryStore> dorvane = std::make_shared<MemoryStore>();
    std::shared_ptr<StillLook> look = std::make_shared<StillLook>();
    // Kept so that a test can change the network after the set-up and before it builds a section.
    std::shared_ptr<FakeBitcoinConf> conf;
    std::unique_ptr<QWidget> window;
};

template <class T>
QString shownLabel(VeskDropdownButton<T> *d) {
    // Reads the value that assistive tools are given, which spares the tests a look into how the
    // button paints its label.
    return d->accessibleValueText();
}

// --- Appearance -----------------------------------------------------------

TEST_F(SettingsSectionsTest, AppearanceStoresEachChoiceThenSwitchesTheLook) {
    // The record starts with a key that has nothing to do with the look. That paranoidMode is
    // still true after the style has been written shows that the write changes the record instead
    // of replacing it.
    awaitTask(dorvane->setString("dorvane_settings", R"({"paranoidMode":true,"themeStyle":"vesk"})"));
    VeskTheme holder{VeskThemeData::fallback()};
    auto *section = appearanceOverTheWindowsLook(holder);
    ASSERT_TRUE(section);
    const auto settings = locator().get<SettingsProvider>();

    EXPECT_EQ(section->styleDropdown()->value(), VeskThemeStyle::vesk);
    EXPECT_EQ(shownLabel(section->fontDropdown()), "Inter");
    EXPECT_EQ(shownLabel(section->unitDropdown()), "BTC");

    // Style, font and unit are chosen one after the other and awaited, so both the look and the
    // control can be read on the next line without polling.
    awaitTask(section->chooseStyle(VeskThemeStyle::yssel));
    EXPECT_EQ(holder.data().style(), VeskThemeStyle::yssel);
    EXPECT_EQ(section->styleDropdown()->value(), VeskThemeStyle::yssel);
    awaitTask(section->chooseFont(VeskFontValues::ibmMono));
    EXPECT_EQ(holder.data().font(), VeskFontValues::ibmMono);
    EXPECT_EQ(shownLabel(section->fontDropdown()), "IBM Plex Mono");
    awaitTask(section->chooseUnit(BitcoinUnit::sats));
    EXPECT_EQ(settings->bitcoinUnit(), BitcoinUnit::sats);
    EXPECT_EQ(shownLabel(section->unitDropdown()), "Satoshis");
    // The sibling's record keeps what else it holds.
    EXPECT_EQ(dorvane->value("dorvane_settings"),
              QStringLiteral(R"({"paranoidMode":true,"themeStyle":"yssel","openSidechainsInWindow":false})"));
    EXPECT_EQ(app->value("font"), "ibmMono");
    EXPECT_EQ(app->value("bitcoin_unit"), "sats");

    // A store that fails leaves the old choice and the look alone.
    dorvane->failWritesWith = QStringLiteral("disk full");
    // The earlier choice was stored as yssel, so after the refused win95 both the dropdown and the
    // look have to stand at yssel, not at the value the test began with.
    awaitTask(section->chooseStyle(VeskThemeStyle::win95));
    EXPECT_EQ(section->styleDropdown()->value(), VeskThemeStyle::yssel);
    EXPECT_EQ(holder.data().style(), VeskThemeStyle::yssel);
}

// Each look control asks the window's own look, which writes the choice
// once and reads nothing back: Font, Style and Size are drawn in the turn of
// the input, while the write is still held, and read no store; Mode is
// stored first and then the look is loaded with it, reading the font, size
// and style but not the theme it wrote.
TEST_F(SettingsSectionsTest, EachLookChoiceIsDrawnInItsTurnAndWrittenOnce) {
    // One row per control: how to use it, how to see its effect on the holder, and the key that
    // its single write must carry. drawnAtOnce is false for Mode, which is stored before it is
    // drawn.
    struct Case {
        const char *control;
        std::function<void(SettingsAppearance *)> choose;
        std::function<bool(const VeskTheme &)> drawn;
        const char *key; // of the app's store, or of the sibling's
        bool drawnAtOnce = true;
    };
    // Size moves the slider to 5, which has to give a text scale of 1.5. Style names the whole
    // record as its key, since the style has no key of its own.
    const QList<Case> cases = {
        {"Font", [](SettingsAppearance *s) { detach(s->chooseFont(VeskFontValues::ibmMono)); },
         [](const VeskTheme &t) { return t.data().font() == VeskFontValues::ibmMono; }, "font"},
        {"Style", [](SettingsAppearance *s) { detach(s->chooseStyle(VeskThemeStyle::win95)); },
         [](const VeskTheme &t) { return t.data().style() == VeskThemeStyle::win95; }, "dorvane_settings"},
        {"Size", [](SettingsAppearance *s) { s->findChild<FontSizeSlider *>("fontSizeSlider")->change(5); },
         [](const VeskTheme &t) { return t.textScale() == 1.5; }, "font_scale"},
        {"Mode",
         [](SettingsAppearance *s) { s->findChild<ToggleThemeButton *>("toggleThemeButton")->button()->click(); },
         [](const VeskTheme &t) { return !t.data().isDark(); }, "theme", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        // Run by hand so that each round has new registrations; the first round repeats what the
        // framework has just done.
        SetUp();
        // Starts dark, because the Mode row counts as drawn once the look is no longer dark; from
        // a light start it would be met before the click.
        awaitTask(app->setString("theme", "dark"));
        VeskTheme holder{VeskThemeData::fallback()};
        auto *section = appearanceOverTheWindowsLook(holder);
        ASSERT_TRUE(section);
        // The theme set above is itself a write, so the records are emptied here. The read
        // counters are not reset but remembered, and compared with their later values.
        app->written.clear();
        dorvane->written.clear();
        const int readsBefore = app->reads + dorvane->reads;
        const int appReadsBefore = app->reads;
        // Both stores wait on this one gate, so whatever shows before complete() was drawn without
        // any write having finished.
        Completion gate;
        app->gate = &gate;
        dorvane->gate = &gate;

        c.choose(section);
        // Compared with the expected flag and not simply required: Font, Style and Size must show
        // already, and Mode must not show yet.
        EXPECT_EQ(c.drawn(holder), c.drawnAtOnce) << "drawn in the turn of the input, or once stored";
        EXPECT_TRUE(app->written.isEmpty() && dorvane->written.isEmpty());
        gate.complete();
        ASSERT_TRUE(pollUntil([&] { return !app->written.isEmpty() || !dorvane->written.isEmpty(); }, 3000));
        // Lets work that is still queued run before the keys are counted, so a second write that
        // follows the first is caught.
        runQueuedEvents();
        QStringList keys;
        // The records of both stores are joined, so the comparison fails on a second write and
        // also on one that went to the other store under another key.
        for (const auto &w : app->written + dorvane->written) keys << w.first;
        EXPECT_EQ(keys, QStringList{c.key});
        if (c.drawnAtOnce) EXPECT_EQ(app->reads + dorvane->reads, readsBefore) << "nothing is read back";
        ASSERT_TRUE(pollUntil([&] { return c.drawn(holder); }, 3000));
        // mid() skips the keys read before the choice, so what is searched are the reads that
        // followed it. Loading the font, size and style for Mode is allowed; reading back the key
        // just written is not.
        EXPECT_FALSE(app->readKeys.mid(appReadsBefore).contains(c.key)) << "not read back";
        // The gate is this round's: the next round's writes must not wait on it.
        app->gate = nullptr;
        dorvane->gate = nullptr;
        // The window and the look draw on holder, which is a local of this round, so both are let
        // go while it still exists.
        window.reset();
        ownLook.reset();
        TearDown();
    }
}

// The look drawn at once is taken back when its write fails, as the section's
// control is.
TEST_F(SettingsSectionsTest, ALookChoiceWhoseWriteFailsIsDrawnAsBeforeAgain) {
    VeskTheme holder{VeskThemeData::fallback()};
    auto *section = appearanceOverTheWindowsLook(holder);
    ASSERT_TRUE(section);
    // Both stores refuse, because the choices are split between them: the style goes to the
    // sibling's record, the font and the mode to the app's store.
    app->failWritesWith = QStringLiteral("disk full");
    dorvane->failWritesWith = QStringLiteral("disk full");

    awaitTask(section->chooseStyle(VeskThemeStyle::win95));
    // Nothing was stored, so the look began as dorvaneV2 with Inter, and those are the values it
    // has to return to.
    EXPECT_EQ(holder.data().style(), VeskThemeStyle::dorvaneV2);
    EXPECT_EQ(section->styleDropdown()->value(), VeskThemeStyle::dorvaneV2);
    awaitTask(section->chooseFont(VeskFontValues::ibmMono));
    EXPECT_EQ(holder.data().font(), VeskFontValues::inter);
    EXPECT_EQ(section->fontDropdown()->value(), VeskFontValues::inter);

    // Mode on a full disk: the look stays, and so does the mode its button names.
    auto *toggle = section->findChild<ToggleThemeButton *>(QStringLiteral("toggleThemeButton"));
    // The mode and darkness are noted before the click, so the test does not depend on which mode
    // the system setting leads to.
    const VeskThemeValues before = toggle->themeValue();
    const bool dark = holder.data().isDark();
    toggle->button()->click();
    // The button is busy while the choice is being stored; once it is idle again, the refused
    // write has been dealt with and the mode can be compared.
    ASSERT_TRUE(pollUntil([&] { return !toggle->button()->isLoading(); }, 3000));
    EXPECT_EQ(holder.data().isDark(), dark);
    EXPECT_EQ(toggle->themeValue(), before) << "the button names the mode the look still has";
    EXPECT_EQ(toggle->button()->accessibleName(), QStringLiteral("Mode: ") + ToggleThemeButton::modeName(before));
}

TEST_F(SettingsSectionsTest, TheFontAndUnitLabelsFollowTheLookAndTheNetwork) {
    // Made without loading from the stores and registered with the still look, so the labels
    // follow from the kit's look and the network alone.
    auto settings = std::make_shared<SettingsProvider>();
    locator().registerSingleton(settings);
    KitTestLook kit(VeskThemeStyle::dorvaneV2);
    // Set before the section is built, so that its labels are made for this network from the
    // outset.
    conf->net = BITCOIN_NETWORK_YSSEL;
    auto *section = put(new SettingsAppearance);
    // The test above shows the font under the vesk style as "Inter"; under dorvaneV2 the same
    // dropdown reads "Special Gothic". The label therefore depends on the style as well as on the
    // chosen font.
    EXPECT_EQ(shownLabel(section->fontDropdown()), "Special Gothic");
    const Ticker &yssel = activeTicker();
    // Without this the next check could pass with a plain "BTC" and prove nothing about the
    // network; the check on "Satoshis" below does the same for the smaller unit.
    EXPECT_NE(yssel.symbol, "BTC");
    EXPECT_EQ(shownLabel(section->unitDropdown()), yssel.symbol);
    awaitTask(section->chooseUnit(BitcoinUnit::sats));
    EXPECT_EQ(shownLabel(section->unitDropdown()), yssel.subunitLabel);
    EXPECT_NE(yssel.subunitLabel, "Satoshis");
}

// --- About ----------------------------------------------------------------

class SettingsInfoTest : public SettingsSectionsTest {
protected:
    // The certificate is made once for the suite and shared by its tests through a static pointer,
    // which is why it is deleted after the last test and not in TearDown.
    static void SetUpTestSuite() { cert = new TestCertificate(); }
    static void TearDownTestSuite() {
        delete cert;
        cert = nullptr;
    }
    // The base set-up has to come first, since it empties the locator and would otherwise remove
    // the updater registered here.
    void SetUp() override {
        SettingsSectionsTest::SetUp();
        server = std::make_unique<LocalHttpServer>(cert->serverTls());
        // The handler reads manifestStatus and manifest through this at the time of the request,
        // so a test changes what the next check finds by assigning to them. A request for any
        // other path is counted and answered with 404, which makes an install fail at its
        // download.
        server->answer = [this](const LocalHttpServer::Request &r) -> std::optional<LocalHttpServer::Response> {
            if (r.path == "/versions.json")
                return LocalHttpServer::Response{manifestStatus, "application/json", manifest};
            ++scriptFetches;
            return LocalHttpServer::Response{404, "text/plain", "not found"};
        };
        updater = localUpdateProvider(*server, *cert, log.logger());
        locator().registerSingleton(updater);
    }
    SettingsInfo *section() {
        // Fixed values instead of those of the running build, so the texts can be compared
        // exactly. The version 1.0.399 is one below the default manifest's 1.0.400, so an update
        // is on offer unless a test says otherwise.
        return put(new SettingsInfo({"Ridovuvi", "v1.0.399 (cd7e568)", "2026-12-01T13:29:02Z",
                                     "cd7e568f0d2a4b9e8c1f3a5b7d9e0f1a2b3c4d5e", "ridovuvi"}));
    }

    static inline TestCertificate *cert = nullptr;
    CapturedLog log;
    // Declared after the log and before the updater: on destruction the updater goes first, then
    // the server it talks to, then the log that it was given.
    std::unique_ptr<LocalHttpServer> server;
    std::shared_ptr<UpdateProvider> updater;
    int manifestStatus = 200;
    QByteArray manifest = R"({"ridovuvi":{"linux":{"version":"1.0.400"}}})";
    int scriptFetches = 0;
};

TEST_F(SettingsInfoTest, ShowsTheBuildAndTheUpdateStateInItsRow) {
    // The same version as the build, so that the first check finds nothing newer.
    manifest = R"({"ridovuvi":{"linux":{"version":"1.0.399"}}})";
    SettingsInfo *s = section();
    EXPECT_EQ(s->findChild<VeskSelectableText *>("buildApplication")->text(), "ridovuvi");
    EXPECT_EQ(s->findChild<VeskSelectableText *>("buildVersion")->text(), "v1.0.399 (cd7e568)");
    EXPECT_EQ(s->findChild<VeskSelectableText *>("buildDate")->text(), "2026-12-01T13:29:02Z");
    auto *commit = s->findChild<VeskSelectableHash *>("buildCommit");
    ASSERT_TRUE(commit);
    EXPECT_EQ(commit->text(), "cd7e568f0d2a4b9e8c1f3a5b7d9e0f1a2b3c4d5e");
    // Each value on one line where the row has room for it.
    for (const char *name : {"buildApplication", "buildVersion", "buildDate"}) {
        auto *value = s->findChild<VeskSelectableText *>(name);
        // The limit is one line's spacing plus 2 px for rounding and margins. A value that wrapped
        // would need about two spacings and go over it.
        EXPECT_LE(value->height(), value->fontMetrics().lineSpacing() + 2) << name << " wraps beside free space";
    }
    EXPECT_LE(commit->height(), commit->fontMetrics().lineSpacing() + 2) << "the commit wraps beside free space";

    s->checkButton()->click();
    // The click does not return a task to await, so the end is recognised by both the provider and
    // the button having come to rest.
    ASSERT_TRUE(pollUntil([&] { return !updater->isChecking() && !s->checkButton()->isLoading(); }));
    EXPECT_EQ(s->updatesRow()->descriptionView()->text(), "You are on the newest version");
    EXPECT_FALSE(s->installButton()->isVisible()) << "no Install while no update is available";

    // From here the same section goes through the other two outcomes, a newer version and a server
    // error, so its row has to replace the old text each time and not only set it once.
    manifest = R"({"ridovuvi":{"linux":{"version":"1.0.400"}}})";
    awaitTask(s->checkForUpdates());
    EXPECT_EQ(s->updatesRow()->descriptionView()->text(), "Update available: v1.0.400");
    EXPECT_TRUE(s->installButton()->isVisible());

    // The manifest is unchanged and still names a newer version, but with status 500 the error has
    // to take the row over, in words and in colour.
    manifestStatus = 500;
    awaitTask(s->checkForUpdates());
    ASSERT_TRUE(updater->lastError());
    EXPECT_EQ(s->updatesRow()->descriptionView()->text(), *updater->lastError());
    EXPECT_EQ(s->updatesRow()->descriptionView()->currentColor(), VeskTheme::of(s).colors().error);
}

// The commit id has no space to wrap at: at the largest text size, in a
// window narrower than it, it breaks between characters instead of making the
// page wider than the window, and all of it is still shown, named, selected
// and copied.
TEST_F(SettingsInfoTest, TheCommitBreaksAnywhereRatherThanWidenThePage) {
    // A guard and not a last line, because the text size belongs to the application and a failed
    // ASSERT leaves the test early; the destructor runs in either case.
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    KitTestLook look(VeskThemeStyle::dorvaneV2);
    const QString hash = QStringLiteral("cd7e568f0d2a4b9e8c1f3a5b7d9e0f1a2b3c4d5e");
    SettingsInfo *s = section();
    QWidget *commit = s->findChild<QWidget *>("buildCommit");
    ASSERT_TRUE(commit);
    auto *scroll = s->findChild<VeskScrollArea *>();
    ASSERT_TRUE(scroll);
    // Four combinations of width and text size. At the normal size the commit fits on one line in
    // both widths; at double size in 560 px it has to break.
    for (const int width : {900, 560}) {
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(QStringLiteral("%1 px at %2").arg(width).arg(scale).toStdString());
            window->resize(width, 700);
            VeskTheme::application().setTextScale(scale);
            // A new width changes the height the text needs, which in turn moves the layout around
            // it, so several turns of the event loop are allowed before measuring.
            for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "no sideways scroll";
            const QRect shown(commit->mapTo(window.get(), QPoint(0, 0)), commit->size());
            EXPECT_TRUE(window->rect().contains(shown));
            // The widget has to be at least as high as its text needs at the present width; lower,
            // and the last lines would be cut off.
            EXPECT_GE(commit->height(), commit->heightForWidth(commit->width())) << "every line shown";
            // Whole-number division leaves out the few pixels of margin: 42 px at a spacing of 20
            // counts as 2 lines.
            const int lines = commit->heightForWidth(commit->width()) / commit->fontMetrics().lineSpacing();
            if (scale == 1.0) {
                EXPECT_EQ(lines, 1) << "one line where it fits";
            }
            if (scale == 2.0 && width == 560) {
                EXPECT_GT(lines, 1) << "broken where it does not";
            }
            scroll->ensureWidgetVisible(commit);
            // The picture's name carries width and percent, as in settings-about-commit-560-200.
            savePageShot(window.get(), QStringLiteral("settings-about-commit-%1-%2").arg(width).arg(scale * 100));
        }
    }
    EXPECT_EQ(commit->accessibleName(), "Commit");
    auto *value = qobject_cast<VeskSelectableHash *>(commit);
    ASSERT_TRUE(value);
    // A break typed into the text would come out in selectedText() as an extra character. Equality
    // with the plain id shows that the lines are broken in the layout alone.
    value->selectAll();
    EXPECT_EQ(value->textCursor().selectedText(), hash) << "no break in what is selected";
}

// From the keyboard alone the commit is copied: Shift+Tab from "Check for
// updates" reaches it with its whole value selected and the focus ring round
// it, Ctrl+C copies the value, and Tab on lets go of the selection.
TEST_F(SettingsInfoTest, TheCommitReachedByTabIsSelectedForCopyingAndShowsTheRing) {
    const QString hash = QStringLiteral("cd7e568f0d2a4b9e8c1f3a5b7d9e0f1a2b3c4d5e");
    SettingsInfo *s = section();
    auto *commit = s->findChild<VeskSelectableHash *>("buildCommit");
    ASSERT_TRUE(commit);
    // Emptied first, so that the id found there later can have come from this test's Ctrl+C alone.
    QGuiApplication::clipboard()->clear();
    // The button follows the commit in the Tab order, so one step backwards lands on the commit
    // and one step forwards leads back to the button.
    focusOn(s->checkButton());
    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), commit);
    EXPECT_EQ(commit->textCursor().selectedText(), hash);
    VeskFocusRing *ring = VeskFocusRing::current();
    ASSERT_TRUE(ring) << "no focus ring shows";
    ASSERT_TRUE(ring->target());
    EXPECT_TRUE(ring->target()->isAncestorOf(commit));
    // Both rectangles are mapped into the section's coordinates, since the ring's target and the
    // value have different parents and their own positions could not be compared.
    const QRect round(ring->target()->mapTo(s, QPoint(0, 0)), ring->target()->size());
    const QRect value(commit->mapTo(s, QPoint(0, 0)), commit->size());
    EXPECT_TRUE(round.contains(value)) << "the ring goes round the value";
    // Containing the value would also be true of a ring round the whole row. At most 8 px more in
    // height than the value rules that out.
    EXPECT_LE(round.height(), value.height() + 8) << "the ring goes round the value, not its row";

    pressKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), hash);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), s->checkButton());
    EXPECT_FALSE(commit->textCursor().hasSelection());
}

// At the largest text size in a narrow window the commit takes more lines
// than one: reached with Tab from below while only its last line shows, it
// scrolls into sight whole, not only the line the caret is on.
TEST_F(SettingsInfoTest, TheCommitReachedByTabShowsWholeWhereItTakesSeveralLines) {
    // Puts the application's text size back however the test ends, a failed ASSERT included.
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    SettingsInfo *s = section();
    // Narrow enough at double text size for the commit to need several lines, and low enough for
    // the section to scroll.
    window->resize(560, 250);
    VeskTheme::application().setTextScale(2.0);
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    auto *commit = s->findChild<VeskSelectableHash *>("buildCommit");
    auto *scroll = s->findChild<VeskScrollArea *>();
    ASSERT_TRUE(commit && scroll);
    const int line = commit->fontMetrics().lineSpacing();
    // A check on the test's own premise: more than one and a half spacings means at least two
    // lines. With a single line, the line of the caret and the whole value would be the same
    // thing.
    ASSERT_GT(commit->height(), line + line / 2) << "the commit takes one line";
    focusOn(s->checkButton());
    QCoreApplication::processEvents();
    // Scrolls one line past the commit's top, so its first line is out of sight above. With the
    // commit at 400 and lines of 40 px the bar stands at 440.
    scroll->verticalScrollBar()->setValue(commit->mapTo(scroll->widget(), QPoint(0, 0)).y() + line);
    QCoreApplication::processEvents();
    // Measured against the viewport and not the scrolled widget, so it depends on the scroll
    // position and can be asked before and after the key.
    const auto shownWhole = [&] {
        const QRect at(commit->mapTo(scroll->viewport(), QPoint(0, 0)), commit->size());
        return scroll->viewport()->rect().contains(at);
    };
    ASSERT_FALSE(shownWhole()) << "the commit shows whole before Tab";
    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), commit);
    // The scrolling may be queued behind the focus change, so pending events are run before the
    // position is read.
    runQueuedEvents();
    EXPECT_TRUE(shownWhole()) << "only part of the commit shows";
}

TEST_F(SettingsInfoTest, InstallAsksFirstAndAFailedInstallEndsInAToast) {
    SettingsInfo *s = section();
    awaitTask(s->checkForUpdates());
    ASSERT_TRUE(s->installButton()->isVisible());

    // Cancel performs nothing.
    s->installButton()->click();
    VeskDialogRoute *dialog = nullptr;
    // The dialog opens on a later turn than the click, hence the polling. openIn() returns a list,
    // and its first entry is taken once there is one.
    ASSERT_TRUE(pollUntil([&] {
        const auto open = VeskDialogRoute::openIn(s);
        dialog = open.isEmpty() ? nullptr : open.first();
        return dialog != nullptr;
    }));
    EXPECT_EQ(dialog->title(), "Update Ridovuvi?");
    auto *card = dialog->findChild<VeskAlertCard *>();
    ASSERT_NE(card, nullptr);
    QStringList texts;
    for (auto *t : card->findChildren<VeskTextView *>()) texts << t->text();
    EXPECT_TRUE(texts.contains("Update Ridovuvi?")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(
        texts.contains("The application will download and install version 1.0.400, then restart automatically."))
        << texts.join(" | ").toStdString();
    // Closed without an answer, which must count as a refusal. The button stays busy while the
    // question is open, so its coming to rest marks the end of the attempt.
    dialog->close();
    ASSERT_TRUE(pollUntil([&] { return !s->installButton()->isLoading(); }));
    // The server counts requests for anything but the manifest, so zero shows that no download was
    // begun.
    EXPECT_EQ(scriptFetches, 0);

    // Confirm installs; the script is missing, so it fails in words.
    VeskDialogSeam::answerNext(QVariant(true));
    s->installButton()->click();
    // Idleness alone could be true before the install has got going, so the count of fetched
    // scripts has to have risen as well.
    ASSERT_TRUE(pollUntil([&] { return !s->installButton()->isLoading() && scriptFetches > 0; }, 10000));
    // The toast host is looked up through the overlay host over the section, since toasts are not
    // children of the section itself.
    VeskToastHost *toasts = VeskToastHost::of(VeskOverlayHost::of(s));
    ASSERT_TRUE(pollUntil([&] { return !toasts->cards().isEmpty(); }));
    EXPECT_TRUE(toasts->cards().last()->message().startsWith("Update failed: "))
        << toasts->cards().last()->message().toStdString();
    ASSERT_TRUE(updater->lastError());
    EXPECT_EQ(s->updatesRow()->descriptionView()->text(), *updater->lastError());
}

TEST_F(SettingsInfoTest, TheSettingsTabShowsTheProductsSections) {
    locator().registerSingleton(awaitTask(SettingsProvider::create()));
    // Registers the builders on the page class and not on one page, so this has to come before the
    // page is made, and they have to be removed again at the end.
    installSettingsSections(BINARY_TYPE_RIDOVUVI, "Ridovuvi");
    auto *page = put(new SidechainSettingsPage);
    EXPECT_NE(qobject_cast<SettingsAppearance *>(page->sectionView()), nullptr);
    // The sections are built by position: 0 is the appearance, 1 the reset, 2 the build and its
    // updates. The casts fail if that order is changed.
    page->setSelectedIndex(1);
    auto *reset = qobject_cast<SettingsReset *>(page->sectionView());
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->checkbox(SettingsReset::settings)->accessibleName(), "Ridovuvi settings");
    page->setSelectedIndex(2);
    auto *about = qobject_cast<SettingsInfo *>(page->sectionView());
    ASSERT_NE(about, nullptr);
    // Compared with the texts made for this very build, not with a fixed version, since the tab
    // fills them in by itself here.
    EXPECT_EQ(about->findChild<VeskSelectableText *>("buildVersion")->text(),
              SettingsInfo::Texts::ofThisBuild("Ridovuvi").versionText);
    // Other tests build the tab without these sections' providers.
    SidechainSettingsPage::setSectionBuilders({});
}

// A Style between the card look and the others lays the tab out anew, also
// when its write fails and the old look comes back: the keys stay on the
// Style control, which takes the focus as it comes, not passed on first by
// the going one to whatever follows the page.
TEST_F(SettingsInfoTest, ALookThatRebuildsTheTabMovesTheFocusOnceToItsNewStyleControl) {
    // layouts is the number of times the tab is built anew. A refused choice counts twice, once
    // for the look drawn at once and once for the old look that returns.
    struct Case {
        const char *name;
        VeskThemeStyle chosen;
        bool writeFails;
        int layouts; // the tab is laid out anew this often
    };
    const Case cases[] = {
        {"to another look", VeskThemeStyle::win95, false, 1},
        {"to the card look", VeskThemeStyle::dorvaneV2, false, 1},
        // Drawn at once, then taken back as its write fails.
        {"refused, back to the card look", VeskThemeStyle::yssel, true, 2},
    };
    installSettingsSections(BINARY_TYPE_RIDOVUVI, "Ridovuvi");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KitLookAndScaleKept kept;
        // The starting look is picked so that the choice crosses the border of the card look: for
        // dorvaneV2 it is vesk, for the others dorvaneV2. Between two looks on the same side the
        // tab need not be rebuilt.
        const VeskThemeStyle from =
            c.chosen == VeskThemeStyle::dorvaneV2 ? VeskThemeStyle::vesk : VeskThemeStyle::dorvaneV2;
        // Stored before the next line makes writes fail; the other way round the starting look
        // would be refused too.
        awaitTask(dorvane->setString("dorvane_settings", QStringLiteral(R"({"themeStyle":"%1"})").arg(toName(from))));
        dorvane->failWritesWith = c.writeFails ? QStringLiteral("disk full") : QString();
        locator().registerSingleton(awaitTask(SettingsProvider::create()));
        // Draws on the application's theme and not on a holder of the window, so the result is
        // read from VeskTheme::application() further down.
        auto state = std::make_shared<VeskAppState>(QColor(Qt::blue), &VeskTheme::application());
        ASSERT_TRUE(pollUntil([&] { return state->isLoaded(); }, 3000));
        locator().unregister<VeskAppLook>();
        locator().registerSingleton<VeskAppLook>(state);
        auto *page = new SidechainSettingsPage;
        window = keyboardWindow(900, 700);
        auto *column = new QVBoxLayout(window.get());
        column->addWidget(page);
        // What follows the page in the window, as the bottom bar does.
        column->addWidget(new QPushButton(QStringLiteral("Balance")));
        QWidget *style = page->findChild<QWidget *>(QStringLiteral("styleDropdown"));
        ASSERT_TRUE(style);
        focusOn(style);
        ASSERT_EQ(QApplication::focusWidget(), style);
        // Recording starts after the Style control has received the focus, so the list holds just
        // the moves that the choice causes.
        QStringList moves;
        // The window is the context of the connection, so the slot ends with the window, which is
        // destroyed before the list it writes to goes out of scope.
        QObject::connect(qApp, &QApplication::focusChanged, window.get(), [&](QWidget *, QWidget *now) {
            moves << (!now                          ? QStringLiteral("nowhere")
                      : now->objectName().isEmpty() ? QString::fromLatin1(now->metaObject()->className())
                                                    : now->objectName());
        });

        auto *appearance = page->findChild<SettingsAppearance *>();
        awaitTask(appearance->chooseStyle(c.chosen));
        runQueuedEvents();
        EXPECT_EQ(VeskTheme::application().data().style(), c.writeFails ? from : c.chosen);
        // The expected list has one styleDropdown per layout, so the refused case expects
        // "styleDropdown, styleDropdown". A stop on the button after the page or a move to nowhere
        // would add an entry and fail the comparison.
        EXPECT_EQ(moves.join(", ").toStdString(),
                  QStringList(c.layouts, QStringLiteral("styleDropdown")).join(", ").toStdString());
        QWidget *now = QApplication::focusWidget();
        // The name alone could belong to a control on its way out, so the focused widget also has
        // to be visible and inside the page.
        EXPECT_TRUE(now && now->isVisible() && page->isAncestorOf(now) &&
                    now->objectName() == QStringLiteral("styleDropdown"));
        // The page goes first, then the still look is put back and the provider taken out, which
        // makes room for the next round's. Writes are allowed again, since the next round begins
        // by storing its look.
        window.reset();
        locator().unregister<VeskAppLook>();
        locator().registerSingleton<VeskAppLook>(look);
        locator().unregister<SettingsProvider>();
        dorvane->failWritesWith.clear();
    }
    SidechainSettingsPage::setSectionBuilders({});
}

// In the card look at the largest text size, in a window as low as the
// program's at 1200 x 600, the section does not scroll in a strip under the
// card's title and segments: the page scrolls the card whole, one scroll
// bar, and the section's last control can be scrolled to.
TEST_F(SettingsInfoTest, TheCardLookScrollsTheWholeCardNotAStripOfTheSection) {
    // The sections need the settings provider when they are built, and the look and text size are
    // set before the page, so the card is laid out in its final look.
    locator().registerSingleton(awaitTask(SettingsProvider::create()));
    installSettingsSections(BINARY_TYPE_RIDOVUVI, "Ridovuvi");
    KitLookAndScaleKept kept;
    KitTestLook look(VeskThemeStyle::dorvaneV2);
    VeskTheme::application().setTextScale(2.0);
    auto *page = put(new SidechainSettingsPage);
    window->resize(1200, 420);
    for (int section = 0; section < SidechainSettingsPage::sectionCount; ++section) {
        page->setSelectedIndex(section);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_TRUE(page->card());
        auto *own = page->sectionView()->findChild<QScrollArea *>();
        // A section without a scroll area of its own has nothing to check here. With one, a
        // maximum of 0 means that its whole content fits and only the page scrolls.
        if (own) {
            EXPECT_EQ(own->verticalScrollBar()->maximum(), 0)
                << "section " << section << " scrolls on its own in " << own->viewport()->height() << " px";
        }
        auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("qtPageScroll"));
        ASSERT_TRUE(scroll);
        QScrollBar *bar = scroll->verticalScrollBar();
        // Scrolled to the very end; if the last control is not in view there, it cannot be reached
        // by scrolling down.
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QWidget *last = nullptr;
        for (QWidget *w : page->sectionView()->findChildren<QWidget *>())
            if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) last = w;
        ASSERT_TRUE(last) << section;
        // Taken in the viewport's coordinates after the scrolling. contains() asks for the whole
        // rectangle, so a control cut off at the lower edge fails.
        const QRect at(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(at))
            << "section " << section << ": its last control " << last->metaObject()->className() << " at " << at.y()
            << " in a view " << scroll->viewport()->height() << " high";
    }
    SidechainSettingsPage::setSectionBuilders({});
}

// --- Reset ----------------------------------------------------------------

TEST_F(SettingsSectionsTest, ResetFlagsFollowEachOtherAndTheButtonNeedsOne) {
    // The four flags and obliterate are bound both ways: obliterate is on exactly when the four
    // are, and setting it sets them. The steps below go through both directions.
    auto *s = put(new SettingsReset(BINARY_TYPE_RIDOVUVI, "Ridovuvi"));
    using F = SettingsReset::Flag;
    EXPECT_TRUE(s->resetButton()->isDisabled()) << "nothing ticked";
    const F four[] = {F::blockchainData, F::logFiles, F::settings, F::walletFiles};
    // Even rounds click the row and odd rounds its check box: chain data and settings by the row,
    // logs and wallet by the box. The row is hit at half its width, 5 px from the top. Before each
    // click obliterate must still be off, so three ticks do not set it.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(s->flag(F::obliterate));
        // The check box and the row both flip it.
        if (i % 2) QTest::mouseClick(s->checkbox(four[i]), Qt::LeftButton);
        else QTest::mouseClick(s->row(four[i]), Qt::LeftButton, {}, QPoint(s->row(four[i])->width() / 2, 5));
        EXPECT_TRUE(s->flag(four[i]));
        EXPECT_FALSE(s->resetButton()->isDisabled());
    }
    EXPECT_TRUE(s->flag(F::obliterate)) << "the last of the four ticks it";
    EXPECT_TRUE(s->checkbox(F::obliterate)->value());
    // One flag taken away is enough to drop obliterate, while the other three stay as they are.
    s->setFlag(F::logFiles, false);
    EXPECT_FALSE(s->flag(F::obliterate));
    s->setFlag(F::obliterate, true);
    for (F f : four) EXPECT_TRUE(s->flag(f));
    s->setFlag(F::obliterate, false);
    for (F f : four) EXPECT_FALSE(s->flag(f));
    EXPECT_TRUE(s->resetButton()->isDisabled());

    // From the keyboard: Space on a row's check box.
    focusOn(s->checkbox(F::walletFiles));
    pressKey(Qt::Key_Space);
    EXPECT_TRUE(s->flag(F::walletFiles));
    // The box shows no label of its own because the row has the text; the accessible name has to
    // carry it instead.
    EXPECT_EQ(s->checkbox(F::settings)->label(), QString());
    EXPECT_EQ(s->checkbox(F::settings)->accessibleName(), "Ridovuvi settings");
}

TEST_F(SettingsSectionsTest, ObliterateHandsOneDeletionOfEveryKindToTheConfirmationPage) {
    StandinDaemon daemon(instance.dorvaneDir());
    // Started before its port is read for the client, and the authentication uses the folder the
    // daemon was made with.
    daemon.start();
    LocalAuth::configure(instance.dorvaneDir());
    locator().registerSingleton(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon.port()));
    auto pids = std::make_shared<PidFileManager>(instance.dataDir() + QStringLiteral("/pids"));
    auto provider = std::make_shared<BinaryProvider>(instance.dataDir(), QList<BinaryPtr>{std::make_shared<Ridovuvi>()},
                                                     std::make_shared<ProcessManager>(instance.dataDir(), pids));
    locator().registerSingleton(provider);

    auto *s = put(new SettingsReset(BINARY_TYPE_RIDOVUVI, "Ridovuvi"));
    s->setFlag(SettingsReset::obliterate, true);
    s->resetButton()->click();
    ResetConfirmationPage *page = nullptr;
    // The confirmation page is found in the window once it has been pushed, and its preview must
    // have ended so that the GatherFilesToDelete call is on record.
    ASSERT_TRUE(pollUntil(
        [&] {
            page = window->findChild<ResetConfirmationPage *>();
            return page && !page->model().gathering();
        },
        10000));
    const auto calls = daemon.calls(QStringLiteral("GatherFilesToDelete"));
    ASSERT_EQ(calls.size(), 1u);
    // One item with four kinds and not four items with one each: the binary is named once and its
    // kinds come in the order data, settings, wallet, logs.
    const auto &items = calls[0]["payload"]["items"];
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["binary"], "BINARY_TYPE_RIDOVUVI");
    EXPECT_EQ(items[0]["deletions"], (nlohmann::json{"DELETION_TYPE_DATA", "DELETION_TYPE_SETTINGS",
                                                     "DELETION_TYPE_WALLET", "DELETION_TYPE_LOGS"}));
    // Leaving the page keeps the choice.
    page->cancelButton()->click();
    // The button is busy for as long as the pushed page is open, so its coming to rest shows that
    // the page has closed and its result has arrived.
    ASSERT_TRUE(pollUntil([&] { return !s->resetButton()->isLoading(); }));
    EXPECT_TRUE(s->flag(SettingsReset::obliterate));

    // A reset that ran clears every box: ticked, they would offer to delete
    // again what is gone ("Wallet files" included).
    const QPointer<ResetConfirmationPage> left(page);
    // A real file is needed for the second pass, since without something to delete the page would
    // offer no delete button.
    const QString file = instance.dataDir() + QStringLiteral("/wallet.json");
    {
        // The inner block closes the file before the daemon is asked to delete it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    daemon.post("/state/resets/files",
                {{"name", "ridovuvi"}, {"kind", "wallet"}, {"paths", nlohmann::json::array({file.toStdString()})}});
    s->resetButton()->click();
    ASSERT_TRUE(pollUntil(
        [&] {
            // Starts from null in each poll and passes over the first page, which may still be in
            // the window for a while. That one is held in a QPointer, which becomes null when the
            // page is destroyed, so a new page at the same address is not mistaken for it.
            page = nullptr;
            for (auto *p : window->findChildren<ResetConfirmationPage *>())
                if (p != left) page = p;
            return page && !page->model().gathering() && page->deleteButton()->isVisible();
        },
        10000));
    page->deleteButton()->click();
    ASSERT_TRUE(pollUntil([&] { return page->model().finished(); }, 10000));
    page->continueButton()->click();
    ASSERT_TRUE(pollUntil([&] { return !s->resetButton()->isLoading(); }));
    // Walks through all flags by number, obliterate included, and looks at the stored flag and the
    // drawn box separately, as one could be cleared without the other.
    for (int f = 0; f < SettingsReset::flagCount; ++f) {
        EXPECT_FALSE(s->flag(SettingsReset::Flag(f))) << f;
        EXPECT_FALSE(s->checkbox(SettingsReset::Flag(f))->value()) << f;
    }
    EXPECT_TRUE(s->resetButton()->isDisabled());
    // Made in this test and not by the fixture, so it is disposed here, before the local daemon
    // goes.
    provider->dispose();
}
} // namespace
