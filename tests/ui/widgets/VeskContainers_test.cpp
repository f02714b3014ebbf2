#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/theme/VeskContrast.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/components/ProgressStepTile.h"
#include "ui/widgets/components/VeskStatusDot.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/containers/VeskCollapsible.h"
#include "ui/widgets/containers/VeskDetailHeading.h"
#include "ui/widgets/containers/VeskDetailLine.h"
#include "ui/widgets/containers/VeskEndValueLayout.h"
#include "ui/widgets/containers/VeskKeepInView.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/containers/VeskTabItem.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Widget alone at the top of box, which is width px wide, shown and laid out.
void showAtTop(QWidget &box, QWidget *widget, int width) {
    auto *col = new QVBoxLayout(&box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(widget);
    col->addStretch(1);
    box.resize(width, 400);
    box.show();
    QCoreApplication::processEvents();
}

// Whether a detail line's value lies within the line, as laid out in box.
bool valueWithinLine(QWidget &box, VeskDetailLine *line) {
    VeskTextView *value = line->valueView();
    return QRect(line->mapTo(&box, QPoint()), line->size())
        .contains(QRect(value->mapTo(&box, QPoint()), value->size()));
}

TEST(VeskCollapsibleTest, OpensAndClosesIn180msAndATapMidwayReverses) {
    FakeClock clock;
    auto *trigger = new QLabel("Advanced");
    auto *content = new QLabel("details");
    content->setFixedHeight(100);
    VeskCollapsible c(trigger, content);
    c.resize(300, 200);
    c.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(c.bodyHeight(), 0);
    QTest::mouseClick(trigger, Qt::LeftButton);
    EXPECT_TRUE(c.isOpen());
    clock.advance(90);
    const int midway = c.bodyHeight();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 100);
    QTest::mouseClick(trigger, Qt::LeftButton); // reverses from where it is
    EXPECT_FALSE(c.isOpen());
    clock.advance(200);
    EXPECT_EQ(c.bodyHeight(), 0);
    QTest::mouseClick(trigger, Qt::LeftButton);
    clock.advance(180);
    EXPECT_EQ(c.bodyHeight(), 100);
}

TEST(VeskDetailTest, ALongValueIsCutAndTheLabelKept) {
    VeskDetailLine line(QStringLiteral("Txid"), QString(300, QLatin1Char('f')));
    line.resize(260, 30);
    line.show();
    QCoreApplication::processEvents();
    EXPECT_GE(line.labelView()->width(), line.labelView()->sizeHint().width());
    const auto lines = line.valueView()->layoutLines(line.valueView()->width());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].text.endsWith(QChar(0x2026)));
    VeskDetailHeading plain(QStringLiteral("Inputs"), QString());
    EXPECT_FALSE(plain.findChild<QWidget *>("headingNote"));
}

// A label too long for the line beside its value (the AMM's "Min. received
// (0.5% slippage)" at 200 % in a monospaced look) is never cut, nor is the
// short value squeezed out: the value goes below the label, whole. A long
// value is still cut on the label's line.
TEST(VeskDetailTest, ALongLabelAndAShortValueBothShowWholeAtEverySize) {
    struct Case {
        const char *label;
        QString value;
        int width;
        bool valueWhole;
    };
    const Case cases[] = {
        {"Min. received (0.5% slippage)", QStringLiteral("~2488"), 430, true},
        {"Swap Fee (0.3%)", QStringLiteral("~15000 sats"), 430, true},
        {"Rate", QStringLiteral("1 BTC = 0.000500 ") + QString(64, QLatin1Char('a')), 430, false},
        {"Txid", QString(300, QLatin1Char('f')), 260, false},
    };
    inEveryLookAtBothSizes([&](const std::string &where) {
        for (const Case &c : cases) {
            SCOPED_TRACE(where + ": " + c.label);
            QWidget box;
            auto *line = new VeskDetailLine(QString::fromLatin1(c.label), c.value);
            showAtTop(box, line, c.width);
            VeskTextView *label = line->labelView();
            VeskTextView *value = line->valueView();
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "the label's last line is cut";
            EXPECT_FALSE(label->isCut());
            EXPECT_GT(value->width(), 0);
            EXPECT_EQ(!value->isCut(), c.valueWhole);
            EXPECT_TRUE(valueWithinLine(box, line)) << "the value lies outside its line";
        }
    });
}

// An amount (a price range in a narrow side panel at 200 %) is never cut to
// stay beside its label, as a long id is: it goes below the label whole, and
// only where a line of its own cannot hold it is it cut, whole in its tooltip.
TEST(VeskDetailTest, AnAmountShowsWholeBelowItsLabelAndIsCutOnlyPastAWholeLine) {
    struct Case {
        const char *label;
        QString value;
        int width; // at 100 %, doubled at 200 %
        bool whole;
    };
    const Case cases[] = {
        {"Price Range", QStringLiteral("100 - 5000 sats"), 170, true},
        {"Current", QStringLiteral("4.0k sats"), 110, true},
        {"Amount", QStringLiteral("0.5000,0000 BTC"), 40, false},
    };
    inEveryLookAtBothSizes([&](const std::string &where) {
        for (const Case &c : cases) {
            SCOPED_TRACE(where + ": " + c.label);
            QWidget box;
            auto *line = new VeskDetailLine(QString::fromLatin1(c.label), c.value);
            line->keepValueWhole();
            const int width = qRound(c.width * VeskTheme::application().textScale());
            showAtTop(box, line, width);
            VeskTextView *value = line->valueView();
            EXPECT_FALSE(line->labelView()->isCut());
            EXPECT_EQ(!value->isCut(), c.whole) << value->width() << " px of " << width;
            EXPECT_EQ(value->toolTip(), value->isCut() ? c.value : QString());
            EXPECT_TRUE(valueWithinLine(box, line)) << "the value lies outside its line";
        }
    });
}

// A heading's note ("This install reads no bid for the block") beside its
// title in a narrow panel at 200 % is read whole, on more lines if need be.
TEST(VeskDetailTest, AHeadingsNoteIsReadWholeInANarrowPanel) {
    inEveryLookAtBothSizes([&](const std::string &where) {
        SCOPED_TRACE(where);
        QWidget box;
        showAtTop(box,
                  new VeskDetailHeading(QStringLiteral("Blind merge mine"),
                                        QStringLiteral("This install reads no bid for the block")),
                  qRound(220 * VeskTheme::application().textScale()));
        auto *note = box.findChild<VeskTextView *>(QStringLiteral("headingNote"));
        ASSERT_TRUE(note);
        EXPECT_FALSE(note->isCut());
        EXPECT_LE(note->heightForWidth(note->width()), note->height()) << "the note's last line is cut";
    });
}

// A person reads a cut value whole in its tooltip and hears it whole; a value
// that shows whole has no tooltip repeating it.
TEST(VeskDetailTest, ACutValueIsReadWholeAndAWholeOneHasNoTooltip) {
    const QString hash = QStringLiteral("4030 sats per vbyte, ") + QString(64, QLatin1Char('a'));
    VeskDetailLine line(QStringLiteral("Fee"), hash);
    line.resize(260, 30);
    line.show();
    QCoreApplication::processEvents();
    VeskTextView *value = line.valueView();
    ASSERT_TRUE(value->layoutLines(value->width()).constLast().text.endsWith(QChar(0x2026)));
    EXPECT_EQ(value->toolTip(), hash);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(value);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->text(QAccessible::Name), hash);

    line.resize(2000, 30); // wide enough to show it whole
    QCoreApplication::processEvents();
    ASSERT_FALSE(value->layoutLines(value->width()).constLast().text.endsWith(QChar(0x2026)));
    EXPECT_TRUE(value->toolTip().isEmpty());

    line.resize(260, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(value->toolTip(), hash);
    value->setText(QStringLiteral("12 sats"));
    EXPECT_TRUE(value->toolTip().isEmpty());
}

TEST(VeskSegmentsTest, TapsReportTheIndexAlsoForTheSelectedOne) {
    QList<int> taps;
    VeskSegments seg({"1D", "1W", "1M"}, 1, [&](int i) { taps.append(i); });
    seg.show();
    QTest::mouseClick(seg.segments()[1], Qt::LeftButton);
    QTest::mouseClick(seg.segments()[2], Qt::LeftButton);
    EXPECT_EQ(taps, (QList<int>{1, 2}));
    VeskSegments none({"a", "b"}, 7, [](int) {});
    for (auto *s : none.segments()) {
        auto *label = s->findChild<VeskTextView *>();
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->textStyle().medium);
    }
}

TEST(InlineTabBarTest, StartsOnTheFirstTabAndReportsEveryClick) {
    QList<int> changes;
    QList<TabItem> tabs;
    for (int i = 0; i < 5; ++i) tabs.append({QStringLiteral("Tab %1").arg(i), new QLabel(QString::number(i))});
    InlineTabBar bar(tabs, [&](int i) { changes.append(i); });
    bar.show();
    EXPECT_EQ(bar.selectedIndex(), 0);
    QTest::mouseClick(bar.tabButtons()[2], Qt::LeftButton);
    QTest::mouseClick(bar.tabButtons()[2], Qt::LeftButton);
    EXPECT_EQ(changes, (QList<int>{2, 2}));
    EXPECT_TRUE(bar.tabButtons()[2]->isSelected());
    EXPECT_FALSE(bar.tabButtons()[0]->isSelected());
    EXPECT_EQ(bar.findChild<QStackedWidget *>()->currentWidget(), tabs[2].child);
    try {
        bar.setIndex(5);
        FAIL() << "no exception";
    } catch (const std::out_of_range &e) {
        EXPECT_STREQ(e.what(), "Index out of bounds: index=5, tabs.length=5");
    }
    EXPECT_EQ(bar.selectedIndex(), 2);
}

// Tabs wider than the bar scroll sideways: the scroll bar shows under the
// strip (the row grows by it) and the selected tab is scrolled into view; in
// a bar wide enough there is no bar and the row is the strip's height.
TEST(InlineTabBarTest, TabsWiderThanTheBarScrollWithTheirBarUnderTheStrip) {
    QList<TabItem> tabs;
    for (const char *label : {"Information", "Processes", "Console", "Peers", "RPC Methods"})
        tabs.append({QString::fromLatin1(label), new QLabel(QString::fromLatin1(label))});
    InlineTabBar bar(tabs);
    auto *scroll = bar.findChild<QScrollArea *>(QStringLiteral("tabStripScroll"));
    ASSERT_TRUE(scroll);
    const int stripWidth = bar.strip()->sizeHint().width();
    const int stripHeight = bar.strip()->sizeHint().height();
    for (const bool narrow : {true, false}) {
        SCOPED_TRACE(narrow ? "narrow" : "wide");
        bar.resize(narrow ? stripWidth / 2 : stripWidth + 40, 300);
        bar.show();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(scroll->horizontalScrollBar()->isVisible(), narrow);
        EXPECT_EQ(scroll->height(), stripHeight + (narrow ? scroll->horizontalScrollBar()->height() : 0));
        EXPECT_EQ(scroll->viewport()->height(), stripHeight);
        bar.setIndex(4);
        QCoreApplication::processEvents();
        const QRect last(bar.tabButtons()[4]->mapTo(scroll->viewport(), QPoint(0, 0)), bar.tabButtons()[4]->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(last));
        bar.setIndex(0);
    }
}

TEST(VeskTabItemTest, ColoursPerLook) {
    VeskTabItem selected(QStringLiteral("Assets"), {}, std::nullopt, true);
    {
        KitTestLook look(VeskThemeStyle::dorvaneV2);
        EXPECT_EQ(selected.labelColor(), veskArgb(0xFF1F1F1F));
        EXPECT_EQ(selected.backgroundColor(), veskArgb(0xFFFFFFFF));
    }
    {
        KitTestLook look(VeskThemeStyle::yssel);
        EXPECT_EQ(selected.labelColor(), veskArgb(0xFF956113));
        EXPECT_EQ(selected.backgroundColor(), QColor(Qt::transparent));
    }
}

// A tab's icon (the debug window's tabs) grows with the text beside it: its
// drawing twice as high at 200 % as at 100 %, in every look.
TEST(VeskTabItemTest, TheIconGrowsWithTheTextSize) {
    KitLookAndScaleKept kept;
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2}) {
        SCOPED_TRACE(toName(style).toStdString());
        KitTestLook look(style);
        // An unselected tab has no face of its own, and no label here: what
        // is drawn is the icon.
        VeskTabItem item(QString(), {}, VeskSvgAsset::iconInfo, false);
        QList<int> heights;
        for (const qreal scale : {1.0, 2.0}) {
            VeskTheme::application().setTextScale(scale);
            item.resize(item.sizeHint());
            heights << drawnHeight(&item);
        }
        ASSERT_GT(heights[0], 0);
        EXPECT_NEAR(heights[1], 2 * heights[0], 2) << heights[0] << " px at 100 %";
    }
}

TEST(ProgressStepTileTest, ElapsedTextsAndPrecedence) {
    using std::chrono::microseconds;
    EXPECT_EQ(ProgressStepTile::elapsedText(microseconds(250'000)), "250ms");
    EXPECT_EQ(ProgressStepTile::elapsedText(microseconds(999'000)), "999ms");
    EXPECT_EQ(ProgressStepTile::elapsedText(microseconds(1'000'000)), "1.000s");
    EXPECT_EQ(ProgressStepTile::elapsedText(microseconds(2'045'000)), "2.045s");
    EXPECT_EQ(ProgressStepTile::elapsedText(microseconds(61'005'000)), "61.005s");
    KitTestLook look(VeskThemeStyle::vesk);
    const auto &c = VeskTheme::application().data().colors();
    ProgressStepTile both(QStringLiteral("Stop enforcer"), true, true, microseconds(1'200'000), false);
    EXPECT_EQ(both.labelColor(), c.error);
    EXPECT_EQ(both.statusColor(), c.error);
    ASSERT_TRUE(both.elapsedView());
    EXPECT_EQ(both.elapsedView()->text(), "1.200s");
    ProgressStepTile activeDone(QStringLiteral("Start"), true, false, std::nullopt, true);
    EXPECT_EQ(activeDone.labelColor(), c.primary);
    EXPECT_FALSE(activeDone.elapsedView());
    ProgressStepTile pending(QStringLiteral("Wait"), false, false, microseconds(5), false);
    EXPECT_EQ(pending.labelColor(), c.textSecondary);
    EXPECT_FALSE(pending.elapsedView());
    EXPECT_EQ(VeskStatusDot::toneColor(VeskStatusTone::neutral, c), c.textMuted);
    // The warning dot is the look's orange, darkened where the pale orange
    // would not read at 3:1 on the page and the card.
    const QColor warning = VeskStatusDot::toneColor(VeskStatusTone::warning, c);
    EXPECT_EQ(warning.hslHue(), veskArgb(0xFFF7931E).hslHue());
    EXPECT_GE(VeskContrast::ratio(warning, c.background), VeskContrast::kNonText);
    EXPECT_GE(VeskContrast::ratio(warning, c.surface), VeskContrast::kNonText);
}
} // namespace

namespace {
// A card's title with its amount at the end: one line while both fit whole,
// the amount whole on a line below once they don't, and the box as tall as
// what it shows, so the lines below it move down.
TEST(VeskEndValueLayoutTest, TheValueMovesBelowTheTitleRatherThanBreakEither) {
    QWidget column;
    auto *col = new QVBoxLayout(&column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *title = new VeskTextView(QStringLiteral("Treasury"), VeskText::style(VeskText::Kind::primary15));
    auto *amount = new VeskTextView(QStringLiteral("0.0000,0000 BTC"), VeskText::style(VeskText::Kind::primary15));
    auto *head = new QWidget;
    auto *layout = new VeskEndValueLayout(title, amount, 4, 4, head);
    col->addWidget(head);
    auto *below = new QWidget;
    below->setFixedHeight(10);
    col->addWidget(below);
    col->addStretch(1);
    column.show();
    const int both = title->sizeHint().width() + 4 + amount->sizeHint().width();
    const int line = title->sizeHint().height();
    const auto settle = [&](int width) {
        column.resize(width, 400);
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };

    settle(both + 40);
    EXPECT_TRUE(layout->oneLineAt(head->width()));
    EXPECT_EQ(amount->y(), title->y());
    EXPECT_EQ(amount->geometry().right(), head->width() - 1) << "at the end of the line";
    EXPECT_EQ(amount->layoutLines(amount->width()).size(), 1);
    EXPECT_EQ(below->y(), line);

    settle(both - 20);
    EXPECT_FALSE(layout->oneLineAt(head->width()));
    EXPECT_EQ(title->layoutLines(title->width()).size(), 1);
    EXPECT_GE(amount->y(), title->geometry().bottom() + 1) << "below the title";
    EXPECT_EQ(amount->geometry().right(), head->width() - 1);
    EXPECT_EQ(amount->layoutLines(amount->width()).size(), 1) << "whole on its own line";
    EXPECT_GE(below->y(), amount->geometry().bottom() + 1) << "what follows moves down";
}
} // namespace

namespace {
// An outcome shown at the end of a scrolled page stays in view while lines
// above it grow in later turns, and stops following once the person scrolls.
TEST(VeskKeepInViewTest, TheTargetStaysInViewThroughLaterLayoutsUntilThePersonScrolls) {
    QScrollArea area;
    area.setWidgetResizable(true);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    auto *above = new QWidget;
    above->setFixedHeight(300);
    col->addWidget(above);
    auto *target = new QLabel(QStringLiteral("The outcome"));
    col->addWidget(target);
    area.setWidget(content);
    area.resize(200, 150);
    area.show();
    QCoreApplication::processEvents();
    QWidget *view = area.viewport();
    const auto inView = [&] { return view->rect().contains(QRect(target->mapTo(view, QPoint(0, 0)), target->size())); };
    ASSERT_FALSE(inView());

    VeskKeepInView::start(target);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inView());
    // A later turn's layout pushes the outcome down.
    QTimer::singleShot(0, [&] { above->setFixedHeight(500); });
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(inView()) << "at " << target->mapTo(view, QPoint(0, 0)).y() << " of " << view->height();

    // The person scrolls back to the top; growth no longer pulls the page.
    area.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    above->setFixedHeight(520);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(target->findChildren<VeskKeepInView *>().isEmpty()) << "the keeper is gone";
}
} // namespace
