#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/theme/VeskContrast.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/buttons/HelpButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskAlertCard.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskSidePanel.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskShadow.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {
TEST(VeskCardTest, WithoutHeaderOnlyTheContentWithItsPadding) {
    auto *content = new QLabel("balance");
    VeskCard card(content);
    card.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(card.findChild<QWidget *>("cardHeaderRow"));
    EXPECT_FALSE(card.closeButton());
    EXPECT_EQ(content->mapTo(&card, QPoint(0, 0)).x() >= 16, true);
}

TEST(VeskCardTest, TheBevelledLookMovesTheTitleIntoATitleBar) {
    KitTestLook look(VeskThemeStyle::win95);
    VeskCardOptions o;
    o.title = QStringLiteral("Peers");
    o.subtitle = QStringLiteral("Connected nodes");
    o.withCloseButton = true;
    VeskCard card(new QLabel("list"), o);
    card.show();
    ASSERT_TRUE(card.titleBar());
    EXPECT_EQ(card.titleBar()->height(), 33);
    auto *title = card.titleBar()->findChild<VeskTextView *>("cardTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->currentColor(), QColor(Qt::white));
    EXPECT_TRUE(card.titleBar()->isAncestorOf(card.closeButton()));
    auto *subtitle = card.findChild<VeskTextView *>("cardSubtitle");
    ASSERT_TRUE(subtitle);
    EXPECT_EQ(subtitle->currentColor(), veskArgb(0xFF404040)); // textHint
    EXPECT_FALSE(card.titleBar()->isAncestorOf(subtitle));
}

// At the largest text size the bar grows with what it holds: a "..." button
// of a size grown with the text and a title wrapped in a narrow card stay on
// the bar's gradient, and the bar starts at the card's top; a button that
// gives up its room does not lower the bar.
TEST(VeskCardTest, TheTitleBarHoldsItsGrownIconButtonAndItsWrappedTitle) {
    KitTestLook look(VeskThemeStyle::win95);
    VeskCardOptions o;
    o.title = QStringLiteral("Deposit from Parent Chain");
    auto *more = new VeskRowMenuButton([] { return QList<VeskMenuEntity *>(); });
    auto *action = new QWidget;
    auto *row = new QHBoxLayout(action);
    row->setContentsMargins(0, 0, 0, 0);
    auto *help = new HelpButton(VeskButton::sync([] {}));
    row->addWidget(help);
    row->addWidget(more);
    o.headerAction = action;
    auto *window = testWindow(600, 600);
    auto *card = new VeskCard(new QLabel("address"), o);
    auto *column = new QVBoxLayout(window);
    column->addWidget(card, 0, Qt::AlignLeft);
    column->addStretch(1);
    int top = -1; // the bar's place at 100 %, under the panel's bevel
    for (qreal scale : {1.0, 2.0}) {
        for (int width : {560, 260}) {
            SCOPED_TRACE(testing::Message() << scale << " " << width);
            VeskTheme::application().setTextScale(scale);
            card->setFixedWidth(width);
            for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
            QWidget *bar = card->titleBar();
            ASSERT_TRUE(bar);
            auto *title = bar->findChild<VeskTextView *>("cardTitle");
            if (top < 0) top = bar->y();
            EXPECT_EQ(bar->y(), top);
            EXPECT_TRUE(bar->rect().contains(QRect(help->mapTo(bar, QPoint(0, 0)), help->size())));
            EXPECT_TRUE(bar->rect().contains(QRect(more->mapTo(bar, QPoint(0, 0)), more->size())));
            EXPECT_GE(more->height(), more->minimumSizeHint().height());
            EXPECT_TRUE(bar->rect().contains(QRect(title->mapTo(bar, QPoint(0, 0)), title->size())));
            EXPECT_GE(title->height(), title->heightForWidth(title->width()));
            if (scale == 1.0 && width == 560) {
                EXPECT_EQ(bar->height(), 33);
            }
        }
    }
    VeskTheme::application().setTextScale(1.0);
    delete window;
}

TEST(VeskCardTest, ErrorTextWinsOverTheSubtitleAndCloseButtonsFollowTheLook) {
    VeskCardOptions o;
    o.title = QStringLiteral("Send");
    o.subtitle = QStringLiteral("to an address");
    o.errorText = QStringLiteral("Invalid address");
    o.withCloseButton = true;
    VeskCard card(new QLabel("form"), o);
    {
        KitTestLook look(VeskThemeStyle::vesk);
        EXPECT_TRUE(card.findChild<VeskTextView *>("cardError"));
        EXPECT_FALSE(card.findChild<VeskTextView *>("cardSubtitle"));
        EXPECT_EQ(card.findChild<VeskTextView *>("cardError")->currentColor(),
                  VeskTheme::application().data().colors().error);
        EXPECT_TRUE(qobject_cast<VeskButton *>(card.closeButton()));
    }
    {
        KitTestLook look(VeskThemeStyle::dorvaneV2);
        EXPECT_TRUE(qobject_cast<VeskIconBoxButton *>(card.closeButton()));
        EXPECT_EQ(card.cornerRadius(), 8);
    }
    {
        KitTestLook look(VeskThemeStyle::yssel);
        EXPECT_EQ(card.cornerRadius(), 4); // the terminal look's regular radius
    }
}

// A card's error line (a refused address request, a list that cannot be
// read) reads at 4.5:1 on the page and on the card in every look, and takes
// the new look's colour when the look changes under it.
TEST(VeskCardTest, TheErrorLineReadsInEveryLook) {
    VeskCardOptions o;
    o.title = QStringLiteral("Receive Ridovuvi");
    o.errorText = QStringLiteral("the node's keypool is empty");
    VeskCard card(new QLabel("form"), o);
    for (const VeskThemeBundle &b : veskThemeBundles())
        for (const bool light : {true, false}) {
            if (!light && !b.supportsDark) continue;
            KitTestLook look(b.style, light);
            const VeskColor &c = VeskTheme::application().data().colors();
            const QColor drawn = card.findChild<VeskTextView *>("cardError")->currentColor();
            for (const QColor &fill : {c.background, c.surface})
                EXPECT_GE(VeskContrast::ratio(drawn, fill), VeskContrast::kText)
                    << b.id().toStdString() << (light ? " light: " : " dark: ") << drawn.name().toStdString() << " on "
                    << fill.name().toStdString();
        }
}

// Places its one cell, which holds the card, by hand, a turn after the cell
// asks for another height, as the home page's board does; `top` is where
// the cards above it end.
class HandPlaced : public QWidget {
public:
    QWidget *cell = nullptr;
    int top = 400;

protected:
    bool event(QEvent *event) override {
        if (event->type() == QEvent::LayoutRequest && cell) {
            const int h = cell->sizeHint().height();
            cell->setGeometry(0, top, width(), h);
            setMinimumHeight(400 + h + 400);
        }
        return QWidget::event(event);
    }
};

// An error that comes while the focus is in a card (Return on its button)
// scrolls into sight, with the button still in sight where both fit: from a
// view that shows the button at its top (the card's top scrolled away) or at
// its foot (where the new line pushes it down), also on a board that places
// the card by hand a turn later, and where a card above grows after the
// error came and pushes the card's cell down. One that comes while the
// person is elsewhere leaves the view alone.
TEST(VeskCardTest, AnErrorThatComesWhileTheFocusIsInTheCardScrollsIntoSight) {
    const struct {
        bool focusInCard;
        int fieldsHeight;  // the card's height above its button
        bool buttonAtFoot; // of the view, else at its top
        bool handPlaced;
        int pushedDown = 0; // by a card above, once the error has come
    } cases[] = {
        {true, 150, false, false}, {true, 500, false, false}, {false, 150, false, false},   {true, 150, true, false},
        {true, 150, false, true},  {true, 150, true, true},   {true, 150, true, true, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "focus in the card " << c.focusInCard << ", fields " << c.fieldsHeight
                                        << ", button at the foot " << c.buttonAtFoot << ", by hand " << c.handPlaced
                                        << ", pushed down " << c.pushedDown);
        auto window = keyboardWindow(400, 300);
        auto *scroll = new VeskScrollArea(window.get());
        scroll->resize(400, 300);
        auto *form = new QWidget;
        auto *formCol = new QVBoxLayout(form);
        auto *fields = new QLabel("fields");
        fields->setMinimumHeight(c.fieldsHeight);
        formCol->addWidget(fields);
        auto *send = new VeskButton(QStringLiteral("Send"), VeskButton::sync([] {}));
        formCol->addWidget(send);
        VeskCardOptions o;
        o.title = QStringLiteral("Send");
        auto *card = new VeskCard(form, o);
        auto *elsewhere = new VeskButton(QStringLiteral("Elsewhere"), VeskButton::sync([] {}));
        QWidget *content = nullptr;
        HandPlaced *board = nullptr;
        if (c.handPlaced) {
            board = new HandPlaced;
            auto *cell = new QWidget(board);
            auto *cellColumn = new QVBoxLayout(cell);
            cellColumn->setContentsMargins(0, 0, 0, 0);
            cellColumn->addWidget(card);
            elsewhere->setParent(board);
            board->cell = cell;
            content = board;
        } else {
            content = new QWidget;
            auto *col = new QVBoxLayout(content);
            col->addSpacing(400);
            col->addWidget(card);
            col->addWidget(elsewhere);
            col->addSpacing(400);
        }
        scroll->setContent(content);
        scroll->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        focusOn(c.focusInCard ? send : elsewhere);
        const int sendTop = send->mapTo(content, QPoint(0, 0)).y();
        const int viewHeight = scroll->viewport()->height();
        scroll->verticalScrollBar()->setValue(c.buttonAtFoot ? sendTop + send->height() + 4 - viewHeight : sendTop - 4);
        QCoreApplication::processEvents();
        const int before = scroll->verticalScrollBar()->value();
        const auto shows = [&](QWidget *w) {
            const QRect at(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
            return scroll->viewport()->rect().contains(at);
        };
        ASSERT_TRUE(shows(send));
        ASSERT_EQ(shows(card->findChild<QWidget *>("cardHeaderRow")), c.buttonAtFoot) << "where the card's top is";

        card->setErrorText(QStringLiteral("Please enter a valid amount"));
        auto *line = card->findChild<QWidget *>("cardError");
        ASSERT_TRUE(line);
        runQueuedEvents();
        if (c.pushedDown) {
            // Only the cell moves: the card in it and the board keep their sizes.
            board->top += c.pushedDown;
            board->cell->move(0, board->top);
            runQueuedEvents();
        }
        if (!c.focusInCard) {
            EXPECT_EQ(scroll->verticalScrollBar()->value(), before) << "the view moved away from the focus";
            continue;
        }
        EXPECT_TRUE(shows(line)) << "the error line is out of sight";
        if (c.fieldsHeight < 200) {
            EXPECT_TRUE(shows(send)) << "the button went out of sight";
        }
    }
}

TEST(VeskCardTest, HeaderActionFollowsTheTitleAcrossLookSwitches) {
    // The action moves between the header row and the bevelled title bar.
    VeskCardOptions o;
    o.title = QStringLiteral("Balance");
    o.headerAction = new QLabel("Refresh");
    QPointer<QWidget> action = o.headerAction;
    VeskCard card(new QLabel("0.1 BTC"), o);
    card.show();
    for (VeskThemeStyle style : {VeskThemeStyle::win95, VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2}) {
        KitTestLook look(style);
        QCoreApplication::processEvents();
        ASSERT_TRUE(action);
        EXPECT_TRUE(action->isVisible()) << int(style);
        EXPECT_TRUE(card.isAncestorOf(action)) << int(style);
    }
}

TEST(VeskCardTest, AModeSwitchKeepsTheHeaderAndItsColoursFollow) {
    VeskCardOptions o;
    o.title = QStringLiteral("Peers");
    o.subtitle = QStringLiteral("Connected nodes");
    VeskCard card(new QLabel("list"), o);
    card.show();
    {
        KitTestLook light(VeskThemeStyle::vesk, true);
        QPointer<VeskTextView> subtitle = card.findChild<VeskTextView *>("cardSubtitle");
        ASSERT_TRUE(subtitle);
        const QColor before = subtitle->currentColor();
        {
            KitTestLook dark(VeskThemeStyle::vesk, false);
            ASSERT_TRUE(subtitle) << "the same header in the other mode";
            EXPECT_EQ(card.findChild<VeskTextView *>("cardSubtitle"), subtitle.data());
            EXPECT_EQ(subtitle->currentColor(), VeskTheme::application().data().colors().textSecondary);
            EXPECT_NE(subtitle->currentColor(), before);
        }
    }
    // A bevelled look takes a title bar, and its subtitle the mode's hint colour.
    for (bool light : {true, false}) {
        KitTestLook look(VeskThemeStyle::win95, light);
        ASSERT_TRUE(card.titleBar()) << light;
        auto *subtitle = card.findChild<VeskTextView *>("cardSubtitle");
        ASSERT_TRUE(subtitle);
        EXPECT_EQ(subtitle->currentColor(), VeskTheme::application().data().colors().textHint) << light;
    }
    KitTestLook back(VeskThemeStyle::vesk);
    EXPECT_FALSE(card.titleBar());
    EXPECT_TRUE(card.findChild<VeskTextView *>("cardSubtitle"));
}

TEST(VeskCardTest, AButtonActionOnTheTitleBarTakesItsWhiteCaption) {
    VeskCardOptions o;
    o.title = QStringLiteral("Balance");
    VeskButtonOptions ghost;
    ghost.variant = ButtonVariant::ghost;
    auto *refresh = new VeskButton(QStringLiteral("Refresh"), VeskButton::sync([] {}), ghost);
    o.headerAction = refresh;
    VeskCard card(new QLabel("0.1 BTC"), o);
    {
        KitTestLook look(VeskThemeStyle::win95);
        EXPECT_EQ(refresh->options().textColor, QColor(Qt::white));
    }
    KitTestLook look(VeskThemeStyle::vesk);
    EXPECT_EQ(refresh->options().textColor, std::nullopt);
}

TEST(VeskCardTest, AnUntitledCardKeepsItsHeaderActionHiddenButOwned) {
    VeskCardOptions o;
    o.headerAction = new QLabel("Refresh");
    QPointer<QWidget> action = o.headerAction;
    {
        VeskCard card(new QLabel("0.1 BTC"), o);
        card.show();
        KitTestLook look(VeskThemeStyle::win95);
        QCoreApplication::processEvents();
        ASSERT_TRUE(action);
        EXPECT_FALSE(action->isVisible());
    }
    EXPECT_FALSE(action); // deleted with the card, not leaked
}

TEST(VeskCardTest, CloseRunsOnClose) {
    int closes = 0;
    VeskCardOptions o;
    o.withCloseButton = true;
    o.onClose = [&]() -> QCoro::Task<void> {
        ++closes;
        co_return;
    };
    VeskCard card(new QLabel("x"), o);
    card.closeCard();
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 1);
}

TEST(VeskAlertCardTest, DorvaneHasOneConfirmButtonOthersCancelAndConfirm) {
    VeskAlertCard card(QStringLiteral("Update available"), QStringLiteral("Version 2 is out"), VeskButton::sync([] {}),
                       {}, QStringLiteral("Update"), QStringLiteral("Hide Alert"));
    {
        KitTestLook look(VeskThemeStyle::vesk);
        EXPECT_TRUE(card.findChild<VeskButton *>("alertCancel"));
        EXPECT_EQ(card.findChild<VeskButton *>("alertCancel")->label(), "Hide Alert");
        EXPECT_EQ(card.findChild<VeskButton *>("alertConfirm")->options().variant, ButtonVariant::secondary);
    }
    {
        KitTestLook look(VeskThemeStyle::dorvaneV2);
        EXPECT_FALSE(card.findChild<VeskButton *>("alertCancel"));
        auto *confirm = card.findChild<VeskButton *>("dialogActionButton");
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->label(), "Update");
        EXPECT_TRUE(card.card()->closeButton());
        EXPECT_EQ(card.card()->width(), 512);
    }
}

// Content of plain text taller than the panel is reached from the keyboard:
// Tab from the close button goes to the scrolled view, whose keys scroll it;
// content that fits adds no Tab stop.
TEST(VeskSidePanelTest, TheKeyboardScrollsContentThatRunsBelowTheFold) {
    for (const int contentHeight : {2000, 100}) {
        SCOPED_TRACE(contentHeight);
        auto window = keyboardWindow(500, 600);
        auto *text = new QLabel("details");
        text->setMinimumHeight(contentHeight);
        auto *panel = new VeskSidePanel(
            QStringLiteral("Block 812 312"), text, [] {}, {}, window.get());
        panel->resize(380, 500);
        auto *after = new VeskButton(QStringLiteral("after"), VeskButton::sync([] {}), {}, window.get());
        after->move(400, 10);
        panel->show();
        after->show();
        QCoreApplication::processEvents();
        auto *scroll = panel->findChild<QScrollArea *>("sidePanelScroll");
        ASSERT_TRUE(scroll);
        QScrollBar *bar = scroll->verticalScrollBar();
        focusOn(panel->findChild<QWidget *>("sidePanelClose"));
        pressKey(Qt::Key_Tab);
        QWidget *stop = QApplication::focusWidget();
        if (contentHeight < 500) {
            EXPECT_EQ(stop, after) << "a stop that scrolls nothing";
            continue;
        }
        ASSERT_TRUE(stop && stop->isAncestorOf(scroll)) << (stop ? stop->objectName().toStdString() : "<none>");
        ASSERT_TRUE(VeskFocusRing::current()) << "the stop shows the focus ring";
        // Key, and where the view is after it.
        const struct {
            Qt::Key key;
            std::function<int()> at;
        } steps[] = {
            {Qt::Key_Down, [&] { return bar->singleStep(); }},
            {Qt::Key_PageDown, [&] { return bar->singleStep() + bar->pageStep(); }},
            {Qt::Key_Up, [&] { return bar->pageStep(); }},
            {Qt::Key_End, [&] { return bar->maximum(); }},
            {Qt::Key_PageUp, [&] { return bar->maximum() - bar->pageStep(); }},
            {Qt::Key_Home, [&] { return 0; }},
        };
        for (const auto &step : steps) {
            pressKey(step.key);
            EXPECT_EQ(bar->value(), step.at()) << "after key " << step.key;
        }
        pressKey(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after);
    }
}

// A panel taller than the page that scrolls around it: the page follows the
// panel's keys to the panel's end and back to its top.
// A panel titled by an id in its short form ("first 16 characters and
// ..."), at the largest text size: where even that has no room beside the
// panel's buttons it is cut once, in the middle of the whole id, which its
// tooltip holds.
TEST(VeskSidePanelTest, AnIdTitleWithNoRoomIsCutOnceInTheMiddle) {
    KitLookAndScaleKept kept;
    VeskTheme::application().setTextScale(2.0);
    const QString whole = QStringLiteral("5da48c39e7a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f6071829c3f4");
    auto window = keyboardWindow(500, 400);
    auto *panel = new VeskSidePanel(
        whole.left(16) + QStringLiteral("..."), new QLabel("details"), [] {}, [] { return QList<VeskMenuEntity *>{}; },
        window.get());
    panel->showTitleAsId(whole);
    panel->resize(VeskSidePanel::kWidth, 400);
    panel->show();
    QCoreApplication::processEvents();
    auto *title = panel->findChild<VeskTextView *>(QStringLiteral("sidePanelTitle"));
    ASSERT_TRUE(title);
    const auto lines = title->layoutLines(title->width());
    ASSERT_EQ(lines.size(), 1);
    const QString drawn = lines[0].text;
    const QChar cut(0x2026);
    ASSERT_EQ(drawn.count(cut), 1) << drawn.toStdString();
    EXPECT_TRUE(whole.startsWith(drawn.section(cut, 0, 0))) << drawn.toStdString();
    EXPECT_TRUE(whole.endsWith(drawn.section(cut, 1)) && drawn.section(cut, 1).size() >= 2) << drawn.toStdString();
    EXPECT_EQ(title->toolTip(), whole);
}

TEST(VeskSidePanelTest, ThePageAroundATallPanelFollowsItsKeys) {
    auto window = keyboardWindow(500, 300);
    auto *page = new VeskScrollArea(window.get());
    page->resize(500, 300);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    auto *text = new QLabel("details");
    text->setMinimumHeight(2000);
    auto *panel = new VeskSidePanel(QStringLiteral("Block 812 312"), text, [] {});
    panel->setFixedHeight(700);
    col->addWidget(panel);
    page->setContent(content);
    page->show();
    QCoreApplication::processEvents();
    focusOn(panel->findChild<QWidget *>("sidePanelClose"));
    pressKey(Qt::Key_Tab);
    QWidget *frame = QApplication::focusWidget();
    ASSERT_TRUE(frame && frame->isAncestorOf(panel->findChild<QScrollArea *>("sidePanelScroll")));
    const auto shown = [&](int y) {
        const QPoint at = frame->mapTo(page->viewport(), QPoint(frame->width() / 2, y));
        return page->viewport()->rect().contains(at);
    };
    pressKey(Qt::Key_End);
    EXPECT_TRUE(shown(frame->height() - 1)) << "the panel's end is out of sight";
    pressKey(Qt::Key_Home);
    EXPECT_TRUE(shown(0)) << "the panel's top is out of sight";
}

TEST(VeskSidePanelTest, ContentScrollsUnderAFixedHeader) {
    int closed = 0;
    auto *tall = new QLabel("content");
    tall->setMinimumHeight(2000);
    VeskSidePanel panel(QStringLiteral("Block 812 312"), tall, [&] { ++closed; });
    panel.resize(380, 500);
    panel.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.width(), 380);
    auto *scroll = panel.findChild<QScrollArea *>("sidePanelScroll");
    ASSERT_TRUE(scroll);
    EXPECT_LT(scroll->height(), 500);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    auto *close = panel.findChild<VeskIconBoxButton *>("sidePanelClose");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->size(), QSize(28, 28));
}
// A card's shadow is painted only around its panel, where it shows: under an
// opaque panel it would be painted over at once. The card's pixels are those
// of a shadow painted whole, in every look, and a panel that lets the page
// show through (a colour of its own) keeps the shadow under it.
TEST(VeskCardTest, TheShadowIsPaintedOnlyWhereThePanelLetsItShow) {
    struct Case {
        VeskThemeStyle style;
        bool light;
        std::optional<QColor> color;
        bool panelHidesMiddle;
    };
    std::vector<Case> cases;
    for (VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2})
        for (bool light : {true, false}) cases.push_back({style, light, std::nullopt, true});
    cases.push_back({VeskThemeStyle::vesk, true, QColor(40, 200, 90, 120), false});
    cases.push_back({VeskThemeStyle::dorvaneV2, false, QColor(40, 200, 90), true});
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.style) << (c.light ? " light" : " dark")
                                        << (c.color ? " own colour" : ""));
        KitTestLook look(c.style, c.light);
        VeskCardOptions o;
        o.title = QStringLiteral("Peers");
        o.color = c.color;
        VeskCard card(new QLabel("list"), o);
        card.resize(320, 180);
        card.show();
        QCoreApplication::processEvents();
        auto *shadow = card.findChild<VeskShadow *>();
        ASSERT_TRUE(shadow);
        const auto drawn = [&] {
            QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(VeskTheme::application().data().colors().background);
            card.render(&image);
            return image;
        };
        // The shadow's own paint, without the panel over it.
        QImage alone(shadow->size(), QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::transparent);
        shadow->render(&alone, QPoint(), QRegion(), QWidget::RenderFlags());
        const QPoint middle = shadow->child()->geometry().center();
        EXPECT_EQ(alone.pixelColor(middle).alpha() == 0, c.panelHidesMiddle);
        EXPECT_NE(alone.pixelColor(middle.x(), shadow->child()->geometry().bottom() + 1).alpha(), 0)
            << "the shadow still shows below the panel";

        const QImage clipped = drawn();
        shadow->setOpaqueRadius({});
        EXPECT_TRUE(drawn() == clipped) << "the card looks as with the shadow painted whole";
    }
}

} // namespace
