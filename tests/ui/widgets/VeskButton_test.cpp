/*
 * Tests the button family through simulated clicks, a fake clock and images rendered off screen. A
 * click starts an action, which may suspend; until it ends the button shows a loading state and
 * ignores further clicks, unless it skips loading, and a failure goes to the handler on the page
 * around it. The drawing tests switch the application's look, render buttons onto a known page
 * colour and compare pixels or contrast. The copy and paste tests install a clipboard kept in
 * memory and take it out again at their end, since the installed clipboard is shared state.
 */
#include "core/models/LookEnums.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/theme/VeskContrast.h"
#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/buttons/HelpButton.h"
#include "ui/widgets/buttons/PasteButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/feedback/VeskSnackBar.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {
// An action that runs until the test lets it finish.
struct SlowAction {
    // Counts starts, not completions, so a click that was ignored shows as an unchanged number
    // while the first run still waits.
    int runs = 0;
    std::shared_ptr<Completion> gate = std::make_shared<Completion>();
    // The returned action keeps a pointer to this object, so a SlowAction must outlive the buttons
    // that use it; the tests declare it before them.
    VeskButton::Action action() {
        return [this]() -> QCoro::Task<void> {
            ++runs;
            // The coroutine holds its own reference to the gate, so the Completion stays alive for
            // as long as this run is suspended on it.
            auto g = gate;
            co_await g->wait();
        };
    }
};

TEST(VeskButtonTest, ASlowActionShowsItsLoadingLabelAndIgnoresASecondClick) {
    SlowAction slow;
    VeskButtonOptions o;
    o.loadingLabel = QStringLiteral("Sending...");
    VeskButton button(QStringLiteral("Send"), slow.action(), o);
    button.resize(button.sizeHint());
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.isLoading());
    EXPECT_EQ(button.shownLabel(), "Sending...");
    EXPECT_TRUE(button.findChild<QWidget *>("buttonSpinner"));
    EXPECT_EQ(button.cursor().shape(), Qt::ForbiddenCursor);
    // The first run is still suspended at the gate, so this click must be dropped, not queued: the
    // count stays 1 here and becomes 2 only with the click made after the gate opens.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(slow.runs, 1);
    slow.gate->complete();
    // Gives the suspended action a turn of the event loop to finish before the idle state is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(button.isLoading());
    EXPECT_EQ(button.shownLabel(), "Send");
    EXPECT_FALSE(button.findChild<QWidget *>("buttonSpinner"));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(slow.runs, 2);
}

TEST(VeskButtonTest, DefaultLoadingLabelAndAnIconOnlySpinner) {
    SlowAction slow;
    VeskButton label(QStringLiteral("Send"), slow.action());
    label.click();
    // No loadingLabel was set, so the button falls back to its default text.
    EXPECT_EQ(label.shownLabel(), "Please wait");
    VeskButtonOptions icon;
    icon.variant = ButtonVariant::icon;
    icon.icon = VeskSvgAsset::iconCopy;
    VeskButton iconOnly(QString(), slow.action(), icon);
    iconOnly.click();
    auto *spinner = iconOnly.findChild<QWidget *>("buttonSpinner");
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->size(), QSize(14, 14));
    // Both buttons wait on the same gate, so one call releases both runs while the buttons still
    // exist.
    slow.gate->complete();
    QCoreApplication::processEvents();
}

TEST(VeskButtonTest, AFailingActionGoesToThePagesHandlerAndLeavesTheButtonIdle) {
    QWidget page;
    std::vector<QString> handled;
    VeskActionErrors::setHandler(&page,
                                 [&](std::exception_ptr e) { handled.push_back(VeskActionErrors::describe(e)); });
    auto *button = new VeskButton(
        QStringLiteral("Broadcast"),
        []() -> QCoro::Task<void> {
            // Suspending first makes the throw happen after click() has returned. The loading
            // state can then be seen in between, and the failure takes the asynchronous path
            // instead of surfacing inside the click.
            co_await yieldToEventLoop();
            throw std::runtime_error("node is not reachable");
        },
        {}, &page);
    page.show();
    button->click();
    EXPECT_TRUE(button->isLoading());
    // Nothing escapes into the event loop; the page's handler gets the failure.
    EXPECT_NO_THROW(QCoreApplication::processEvents());
    // The resumed action may need more than one pass of the event loop, so this waits up to 2000
    // ms for the handler instead of relying on the single pass above.
    EXPECT_TRUE(pollUntil([&] { return !handled.empty(); }, 2000));
    EXPECT_EQ(handled, std::vector<QString>{"node is not reachable"});
    EXPECT_FALSE(button->isLoading());
    EXPECT_FALSE(button->findChild<QWidget *>("buttonSpinner"));
}

// The help button never enters the loading state, so the second click starts a second run while
// the first is still held at the gate.
TEST(VeskButtonTest, SkipLoadingAcceptsEveryClick) {
    SlowAction slow;
    HelpButton help(slow.action());
    help.resize(help.sizeHint());
    help.show();
    QTest::mouseClick(&help, Qt::LeftButton);
    QTest::mouseClick(&help, Qt::LeftButton);
    EXPECT_EQ(slow.runs, 2);
    EXPECT_FALSE(help.isLoading());
    EXPECT_FALSE(help.findChild<QWidget *>("buttonSpinner"));
    slow.gate->complete();
    QCoreApplication::processEvents();
}

TEST(VeskButtonTest, WithoutAnActionItIsDisabledAndNeverMoves) {
    // This is the look whose face sinks under a press, as the next test shows; in it an offset of
    // 0 means the press was refused.
    KitTestLook look(VeskThemeStyle::vesk);
    VeskButton button(QStringLiteral("Nothing"), {});
    button.resize(button.sizeHint());
    button.show();
    EXPECT_TRUE(button.isDisabled());
    EXPECT_EQ(button.cursor().shape(), Qt::ForbiddenCursor);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(button.pressOffset(), 0);
    QTest::mouseRelease(&button, Qt::LeftButton);
}

// Press and release arrive together in a simulated click, so without a minimum travel the movement
// would never be seen. The fake clock stops at 20 ms, with the face still down, and then at 220
// ms, when it must be back at 0.
TEST(VeskButtonTest, AClickSinksThePressableFaceForItsWholePress) {
    FakeClock clock;
    KitTestLook look(VeskThemeStyle::vesk);
    int runs = 0;
    VeskButton button(QStringLiteral("Go"), VeskButton::sync([&] { ++runs; }));
    button.resize(button.sizeHint());
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    clock.advance(20);
    EXPECT_GT(button.pressOffset(), 0); // still going down although released
    clock.advance(200);
    EXPECT_EQ(button.pressOffset(), 0);
    // The ledge under the face makes the button 3 px taller than its face.
    VeskButtonOptions link;
    link.variant = ButtonVariant::link;
    VeskButton linkButton(QStringLiteral("Go"), VeskButton::sync([] {}), link);
    // The link variant has no ledge, so with the same caption its height serves as the height of
    // the face alone.
    EXPECT_EQ(button.sizeHint().height(), linkButton.sizeHint().height() + 3);
}

// A disabled button is drawn at half opacity as a whole: its face shows the
// page through it as much as its ledge does, in every look.
TEST(VeskButtonTest, ADisabledButtonIsDrawnAtHalfOpacityAsAWhole) {
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2, VeskThemeStyle::yssel, VeskThemeStyle::win95}) {
        for (const bool light : {true, false}) {
            KitTestLook look(style, light);
            const QColor page = VeskTheme::application().data().colors().background;
            auto draw = [&](bool disabled) {
                VeskButtonOptions o;
                o.disabled = disabled;
                VeskButton button(QStringLiteral("Save"), VeskButton::sync([] {}), o);
                button.resize(button.sizeHint());
                // The format has no alpha channel, so the page colour is filled in first and
                // whatever the button draws half transparent is blended with it.
                QImage image(button.size(), QImage::Format_RGB32);
                image.fill(page);
                // Empty flags leave out the window background that render() paints by default; it
                // would cover the page colour and hide what shows through the button.
                button.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
                return image;
            };
            const QImage on = draw(false), off = draw(true);
            // Beside the caption, and in the ledge at the bottom edge.
            for (const QPoint at : {QPoint(4, on.height() / 2), QPoint(on.width() / 2, on.height() - 2)}) {
                const QColor full = on.pixelColor(at), faded = off.pixelColor(at);
                // Half opacity is the mean of the enabled pixel and the page, per channel: an
                // enabled red of 40 on a page red of 240 gives (40 + 240) / 2 = 140.
                const QColor half((full.red() + page.red()) / 2, (full.green() + page.green()) / 2,
                                  (full.blue() + page.blue()) / 2);
                const int off = std::max({std::abs(faded.red() - half.red()), std::abs(faded.green() - half.green()),
                                          std::abs(faded.blue() - half.blue())});
                // The largest error of the three channels may be 3, which leaves room for rounding
                // in the blend: with 140 expected, 137 to 143 passes.
                EXPECT_LE(off, 3) << qPrintable(toName(style)) << (light ? " light" : " dark") << " at " << at.x()
                                  << "," << at.y() << ": " << qPrintable(faded.name()) << " for "
                                  << qPrintable(full.name()) << " on " << qPrintable(page.name());
            }
        }
    }
}

// A disabled button's caption still reads: faded with its face, it keeps
// 4.5:1 against the face as drawn (on the page and on a card), in every look
// and variant, as an enabled caption does.
TEST(VeskButtonTest, ADisabledCaptionStillReadsOnItsFadedFace) {
    const ButtonVariant variants[] = {ButtonVariant::primary, ButtonVariant::secondary, ButtonVariant::destructive,
                                      ButtonVariant::outline, ButtonVariant::ghost};
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2, VeskThemeStyle::yssel, VeskThemeStyle::win95}) {
        for (const bool light : {true, false}) {
            KitTestLook look(style, light);
            const VeskColor &c = VeskTheme::application().data().colors();
            // A faded face takes on part of the colour beneath it, so the contrast has to hold
            // over each of the two fills separately.
            for (const QColor under : {c.background, c.surface}) {
                for (const ButtonVariant variant : variants) {
                    VeskButtonOptions o;
                    o.disabled = true;
                    o.variant = variant;
                    VeskButton button(QStringLiteral("Create Backup"), VeskButton::sync([] {}), o);
                    button.resize(button.sizeHint());
                    QImage image(button.size(), QImage::Format_RGB32);
                    image.fill(under);
                    button.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
                    // The face beside the caption, and the caption's ink furthest from it.
                    const QColor face = image.pixelColor(4, image.height() / 2);
                    // 1 is the ratio of two equal colours, the lowest there is. If no caption
                    // pixel differs from the face, it stays 1 and the check fails.
                    double best = 1;
                    QColor ink = face;
                    // The margins keep the button's border and edges out of the search, so they
                    // can't pass for ink. Taking the highest ratio ignores the blended pixels at
                    // the rim of each glyph, which are paler than the stroke itself.
                    for (int y = 2; y < image.height() - 2; ++y)
                        for (int x = 8; x < image.width() - 8; ++x)
                            if (const double r = VeskContrast::ratio(image.pixelColor(x, y), face); r > best) {
                                best = r;
                                ink = image.pixelColor(x, y);
                            }
                    EXPECT_GE(best, VeskContrast::kText)
                        << qPrintable(toName(style)) << (light ? " light " : " dark ") << int(variant) << ": "
                        << qPrintable(ink.name()) << " on " << qPrintable(face.name()) << " over "
                        << qPrintable(under.name());
                }
            }
        }
    }
}

TEST(VeskButtonStyleTest, TerminalVariantsAreOutlined) {
    // The theme data is built directly and passed to the style function, so the application's
    // current look is neither used nor changed.
    const auto yssel = VeskThemeData::lightTheme(veskArgb(0xFFF7931E), VeskFontValues::inter, VeskThemeStyle::yssel);
    const auto &c = yssel.colors();
    struct Case {
        ButtonVariant variant;
        QColor text;
        // Empty means that the variant draws no border at all, which is different from a
        // transparent one.
        std::optional<QColor> border;
    };
    const Case cases[] = {
        {ButtonVariant::primary, c.primary, c.primary},
        {ButtonVariant::destructive, c.error, c.error},
        {ButtonVariant::ghost, c.outlineButtonText, c.outlineButtonBorder},
        {ButtonVariant::icon, c.outlineButtonText, std::nullopt},
        {ButtonVariant::link, c.linkButtonText, std::nullopt},
    };
    for (const auto &k : cases) {
        const auto s = VeskButtonStyle::of(k.variant, c, std::nullopt, true);
        EXPECT_EQ(s.backgroundColor, QColor(Qt::transparent)) << int(k.variant);
        EXPECT_EQ(s.textColor, k.text) << int(k.variant);
        EXPECT_EQ(s.borderColor, k.border) << int(k.variant);
    }
    // A colour given by the caller wins over the variant's own text colour.
    EXPECT_EQ(VeskButtonStyle::of(ButtonVariant::primary, c, QColor(Qt::red), true).textColor, QColor(Qt::red));
    // A lightness of 0.5 comes out as 0.3; the small tolerance covers the rounding of QColor's
    // stored channels.
    EXPECT_NEAR(VeskButtonStyle::darken(QColor::fromHslF(0.5f, 0.5f, 0.5f)).lightnessF(), 0.3, 0.001);
}

TEST(VeskButtonTest, TerminalCaptionsAreUpperCase) {
    KitTestLook look(VeskThemeStyle::yssel);
    VeskButton button(QStringLiteral("Send now"), VeskButton::sync([] {}));
    // The label itself keeps its spelling; capitals are applied only in drawing and measuring, so
    // code that reads the label gets the text it set.
    EXPECT_EQ(button.shownLabel(), "Send now");
    button.resize(button.sizeHint());
    button.show();
    // Drawn upper-case: the caption measures as its capitals.
    VeskButton upper(QStringLiteral("SEND NOW"), VeskButton::sync([] {}));
    EXPECT_EQ(button.sizeHint(), upper.sizeHint());
}

TEST(VeskButtonTest, LinksAndGhostsAreUnderlinedInEveryLookButGhostsInTheModernOne) {
    for (VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2}) {
        KitTestLook look(style);
        // The expected underline of a ghost button is the one value that depends on the look; the
        // other three cases are the same in all four.
        const bool modern = style == VeskThemeStyle::dorvaneV2;
        struct Case {
            ButtonVariant variant;
            bool underlined;
        };
        for (const Case &c : {Case{ButtonVariant::link, true}, Case{ButtonVariant::ghost, !modern},
                              Case{ButtonVariant::primary, false}, Case{ButtonVariant::outline, false}}) {
            VeskButtonOptions o;
            o.variant = c.variant;
            VeskButton button(QStringLiteral("Close"), VeskButton::sync([] {}), o);
            EXPECT_EQ(button.labelFont().underline(), c.underlined)
                << "style " << int(style) << " variant " << int(c.variant);
        }
    }
}

// A clipboard held in memory that can be told to fail. Until something is stored its text is empty
// as an optional, which stands for a clipboard with nothing on it, and a failing write throws
// before the stored text is touched.
class MemoryClipboard : public VeskClipboard {
public:
    void setText(const QString &t) override {
        if (fail) throw std::runtime_error("clipboard is locked");
        text_ = t;
    }
    std::optional<QString> text() override {
        if (fail) throw std::runtime_error("clipboard is locked");
        return text_;
    }
    std::optional<QString> text_;
    bool fail = false;
};

TEST(CopyButtonTest, ShowsAGreenCheckForTwoSecondsAndANewTextClearsIt) {
    FakeClock clock;
    MemoryClipboard board;
    // Only a pointer to a local object is installed, so it has to be taken out again before the
    // test returns.
    VeskClipboard::install(&board);
    CopyButton copy(QStringLiteral("bc1qexample"));
    copy.show();
    copy.click();
    EXPECT_EQ(board.text_, "bc1qexample");
    EXPECT_TRUE(copy.isCopied());
    EXPECT_EQ(copy.options().icon, VeskSvgAsset::iconCheck);
    EXPECT_EQ(copy.options().textColor, veskArgb(0xFF2AB517));
    // The check mark lasts 2000 ms: at 1999 it is still there, and one more millisecond removes
    // it.
    clock.advance(1999);
    EXPECT_TRUE(copy.isCopied());
    clock.advance(1);
    EXPECT_FALSE(copy.isCopied());
    copy.click();
    // The clock has not moved since the second copy, so it is the new text, not the timer, that
    // clears the mark: the check would otherwise vouch for a text that was never copied.
    copy.setCopyText(QStringLiteral("other"));
    EXPECT_FALSE(copy.isCopied());
    EXPECT_EQ(copy.options().icon, VeskSvgAsset::iconCopy);
    VeskClipboard::install(nullptr);
}

TEST(CopyButtonTest, AFailureShowsTheErrorNeverTheCopiedText) {
    MemoryClipboard board;
    board.fail = true;
    VeskClipboard::install(&board);
    std::unique_ptr<QWidget> window(testWindow());
    const QString secret = QStringLiteral("abandon ability able about above absent");
    auto *copy = new CopyButton(secret, window.get());
    copy->show();
    copy->click();
    // The message is looked up by window, so the copy button is given the window as its parent.
    VeskSnackBar *bar = VeskSnackBar::current(window.get());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message(), "Could not copy: clipboard is locked");
    EXPECT_FALSE(bar->message().contains(secret));
    EXPECT_FALSE(copy->isCopied());

    QStringList pasted;
    auto *paste = new PasteButton([&](const QString &t) { pasted << t; }, window.get());
    // The clipboard still fails here, so reading throws and the paste callback must not run, not
    // even with an empty string.
    paste->click();
    EXPECT_TRUE(pasted.isEmpty());
    board.fail = false;
    paste->click(); // an empty clipboard: nothing
    EXPECT_TRUE(pasted.isEmpty());
    board.text_ = QStringLiteral("tx hex");
    paste->click();
    // The list has exactly one entry after three clicks, so the failed read and the empty
    // clipboard added nothing.
    EXPECT_EQ(pasted, QStringList{"tx hex"});
    VeskClipboard::install(nullptr);
}
} // namespace
