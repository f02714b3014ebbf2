// The kit at the largest text size (200 %): icons, menu rows, dropdown menus
// and read-only fields keep their room as the text grows.
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/pages/chainsettings/ChainSettingsFieldGroup.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class LargeTextSizeTest : public ::testing::Test {
protected:
    void TearDown() override { scale(1.0); }
    static void scale(qreal s) {
        VeskTheme::application().setTextScale(s);
        QCoreApplication::processEvents();
    }
};

// Each of these stands beside text: at 200 % it is twice its size at 100 %;
// an illustration keeps its size.
TEST_F(LargeTextSizeTest, IconsAndTheirBoxesGrowWithTheText) {
    struct Case {
        const char *name;
        std::function<QWidget *()> make;
        int growth; // extra pixels of width at 200 %
    };
    const std::vector<Case> cases = {
        {"14-px icon", [] { return new VeskSvgView(VeskSvgAsset::bell, std::nullopt, true, QSizeF(14, 14)); }, 14},
        {"80-px illustration",
         [] { return new VeskSvgView(VeskSvgAsset::circleCheck, std::nullopt, false, QSizeF(80, 80)); }, 0},
        {"icon button (the bell, the gear)",
         [] {
             VeskButtonOptions o;
             o.variant = ButtonVariant::icon;
             o.icon = VeskSvgAsset::bell;
             return new VeskButton(QString(), {}, o);
         },
         14},
        {"copy button", [] { return new CopyButton(QStringLiteral("x")); }, 14},
        {"icon box button", [] { return new VeskIconBoxButton(VeskSvgAsset::x, {}, QStringLiteral("Close")); }, 28},
        {"row menu button (the \u2026)", [] { return new VeskRowMenuButton({}); }, 28},
        {"boxed row menu button", [] { return new VeskRowMenuButton({}, true); }, 28},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w(c.make());
        scale(1.0);
        const QSize small = w->sizeHint();
        scale(2.0);
        const QSize large = w->sizeHint();
        EXPECT_EQ(large.width() - small.width(), c.growth);
        EXPECT_EQ(large.height() - small.height(), c.growth);
    }
}

TEST_F(LargeTextSizeTest, MenuRowsAndTheirPaddingGrowWithTheText) {
    std::unique_ptr<VeskMenuItem> item(VeskMenuItem::text(QStringLiteral("Open Logs in File Manager"), [] {}));
    auto *label = static_cast<VeskTextView *>(item->child());
    for (qreal s : {1.0, 2.0}) {
        SCOPED_TRACE(s);
        scale(s);
        EXPECT_EQ(item->height(), qRound(33 * s));
        EXPECT_EQ(item->sizeHint().height(), qRound(33 * s));
        // The text keeps the air of 100 %: half of the row or less, and the
        // side padding grows with it.
        EXPECT_LE(label->sizeHint().height(), item->height() * 0.6);
        EXPECT_EQ(item->sizeHint().width(), qMax(200, label->sizeHint().width() + 2 * qRound(12 * s)));
    }
}

// A label of the chain settings dialog never runs into its value: its column
// grows with the text.
TEST_F(LargeTextSizeTest, AFieldGroupKeepsAGapBetweenEachLabelAndItsValue) {
    for (VeskFontValues font : {VeskFontValues::inter, VeskFontValues::ibmMono}) {
        VeskThemeData look = VeskThemeData::lightTheme(veskArgb(0xFFF7931E), font, VeskThemeStyle::vesk);
        VeskTheme::application().setData(look);
        std::unique_ptr<QWidget> window(testWindow(700, 600));
        auto *group = new ChainSettingsFieldGroup;
        for (const char *label : {"Download file", "Latest release at", "Binary asset path"})
            group->addRow(QString::fromUtf8(label), QStringLiteral("X6-S4-Ridovuvi-latest-x86_64-unknown-linux-gnu"),
                          true);
        (new QVBoxLayout(window.get()))->addWidget(group);
        for (qreal s : {1.0, 2.0}) {
            SCOPED_TRACE(s);
            scale(s);
            window->layout()->activate();
            for (const ChainSettingsFieldGroup::Row &r : group->rows()) {
                SCOPED_TRACE(r.label->text().toStdString());
                qreal widest = 0;
                for (const VeskTextView::Line &line : r.label->layoutLines(r.label->width()))
                    widest = qMax(widest, line.rect.right());
                EXPECT_GE(r.value->geometry().left() - widest, 8);
            }
        }
        VeskTheme::application().setData(VeskThemeData::fallback());
    }
}

// A group too narrow for its label column and its widest value wraps the
// labels, then stands each label above its value: a value is never cut and
// no copy button reaches past the group.
TEST_F(LargeTextSizeTest, AFieldGroupTooNarrowForItsLabelsWrapsOrStacksThem) {
    VeskTheme::application().setData(
        VeskThemeData::lightTheme(veskArgb(0xFFF7931E), VeskFontValues::ibmMono, VeskThemeStyle::yssel));
    scale(2.0);
    for (int width : {760, 660, 500}) {
        SCOPED_TRACE(width);
        std::unique_ptr<QWidget> window(testWindow(width, 900));
        auto *group = new ChainSettingsFieldGroup;
        group->addRow(QStringLiteral("Enforcer height"), QStringLiteral("BITCOIN_NETWORK_SIGNET"));
        group->addRow(QStringLiteral("Installation directory"),
                      QStringLiteral("/tmp/app_tests-mJynUn/home/.local/share/wardline_enforcer"), true);
        (new QVBoxLayout(window.get()))->addWidget(group);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        EXPECT_LE(group->minimumSizeHint().width(), group->width());
        for (const ChainSettingsFieldGroup::Row &r : group->rows()) {
            SCOPED_TRACE(r.label->text().toStdString());
            const QRect value(r.value->mapTo(group, QPoint(0, 0)), r.value->size());
            const QRect label(r.label->mapTo(group, QPoint(0, 0)), r.label->size());
            EXPECT_GE(r.value->width(), r.value->minimumSizeHint().width());
            EXPECT_LE(value.right(), group->width() - 1);
            qreal widest = 0;
            for (const VeskTextView::Line &line : r.label->layoutLines(r.label->width()))
                widest = qMax(widest, line.rect.right());
            if (label.top() < value.top() && label.bottom() < value.top()) continue; // stacked
            EXPECT_GE(value.left() - (label.left() + widest), 8);
        }
    }
    VeskTheme::application().setData(VeskThemeData::fallback());
}

// A dropdown low in the window opens its menu above itself rather than over it.
TEST_F(LargeTextSizeTest, ADropdownMenuWithoutRoomBelowOpensAboveItsButton) {
    scale(2.0);
    std::unique_ptr<QWidget> window(testWindow(500, 600));
    using Item = VeskDropdownItem<QString>;
    auto *dropdown = new VeskDropdownButton<QString>(
        {Item("Vesk", "vesk"), Item("Windows 95", "win95"), Item("Yssel", "yssel"), Item("Dorvane v2", "v2")},
        QStringLiteral("v2"), [](QString) {}, {}, window.get());
    dropdown->resize(dropdown->sizeHint());
    dropdown->move(20, 600 - 60 - dropdown->height());
    dropdown->show();
    QTest::mouseClick(dropdown, Qt::LeftButton);
    VeskMenuLayer *layer = VeskMenuLayer::openIn(window.get());
    ASSERT_TRUE(layer);
    const QRect menu = layer->menu()->geometry();
    EXPECT_FALSE(menu.intersects(dropdown->geometry())) << menu.top() << " " << dropdown->geometry().top();
    EXPECT_EQ(menu.bottom() + 1, dropdown->geometry().top());
    layer->close();
    // With room below it opens under the button, as ever.
    EXPECT_EQ(VeskMenuLayer::placeAnchored(QPointF(20, 100), 60, QSizeF(200, 264), QSizeF(500, 600)), QPointF(20, 100));
    // With room on neither side it stays inside the window.
    EXPECT_EQ(VeskMenuLayer::placeAnchored(QPointF(20, 300), 260, QSizeF(200, 400), QSizeF(500, 600)),
              QPointF(20, 192));
}

// A dropdown of more choices than the window has room for at 200 % (the AMM's
// assets at 1200 x 600) keeps its menu inside the window, and every choice can
// be brought into view and chosen by the pointer (the wheel, then a press) and
// by the keys (Down lights each one in view).
TEST_F(LargeTextSizeTest, EveryChoiceOfALongDropdownMenuIsInsideTheWindowAndReachable) {
    inEveryLookAtBothSizes([](const std::string &where) {
        auto window = keyboardWindow(1200, 600);
        using Item = VeskDropdownItem<int>;
        QList<Item> items;
        for (int i = 0; i < 14; ++i) items.append(Item(QStringLiteral("%1c0f20").arg(i * 7919, 6, 16, QChar('0')), i));
        std::optional<int> chosen;
        auto *dropdown = new VeskDropdownButton<int>(
            items, 0, [&](int v) { chosen = v; }, {}, window.get());
        dropdown->resize(dropdown->sizeHint());
        dropdown->move(290, 300);
        dropdown->show();
        focusOn(dropdown);
        // Whole in view: inside the window, inside the menu's box and not
        // clipped by anything around it.
        auto wholeInView = [&](VeskMenuLayer *layer, QWidget *entry) {
            const QRect r(entry->mapTo(window.get(), QPoint(0, 0)), entry->size());
            return window->rect().contains(r) && layer->menu()->geometry().contains(r) &&
                   entry->visibleRegion().boundingRect() == entry->rect();
        };
        for (int target = 0; target < 14; ++target) {
            QTest::mouseClick(dropdown, Qt::LeftButton);
            VeskMenuLayer *layer = VeskMenuLayer::openIn(window.get());
            ASSERT_TRUE(layer) << where;
            const QRect menu = layer->menu()->geometry();
            EXPECT_TRUE(window->rect().contains(menu)) << where;
            EXPECT_FALSE(menu.intersects(dropdown->geometry())) << where;
            auto *entry = layer->menu()->items()[target];
            for (int turn = 0; turn < 40 && !wholeInView(layer, entry); ++turn) {
                const QPoint at = menu.center();
                // Where the window system turns the wheel over an entry it
                // reaches the scroll view round it (a sent one goes no further).
                QWidget *under = layer->childAt(at) ? layer->childAt(at) : layer->menu();
                for (QWidget *w = under; w; w = w->parentWidget())
                    if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget());
                        area && area->viewport() == w)
                        under = w;
                QWheelEvent wheel(under->mapFrom(window.get(), at), window->mapToGlobal(at), QPoint(), QPoint(0, -120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(under, &wheel);
            }
            ASSERT_TRUE(wholeInView(layer, entry)) << where << ": entry " << target << " by the wheel";
            QTest::mouseMove(entry, entry->rect().center());
            QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, entry->rect().center());
            flushDeletes();
            EXPECT_EQ(chosen, target) << where;
        }
        chosen.reset();
        focusOn(dropdown);
        pressKey(Qt::Key_Down);
        VeskMenuLayer *layer = VeskMenuLayer::openIn(window.get());
        ASSERT_TRUE(layer) << where;
        for (int i = 0; i < 14; ++i) {
            if (i > 0) pressKey(Qt::Key_Down);
            auto *entry = layer->activeItem();
            ASSERT_TRUE(entry) << where;
            EXPECT_EQ(entry, layer->menu()->items()[i]) << where;
            EXPECT_TRUE(wholeInView(layer, entry)) << where << ": entry " << i << " by the keys";
        }
        pressKey(Qt::Key_Escape);
        flushDeletes();
    });
}
// The extent of the dark ink in the right half of a widget drawn on a light
// look: the dropdown's chevron, away from its label.
QSize inkInRightHalf(QWidget *w) {
    const QImage img = w->grab().toImage();
    QRect ink;
    for (int y = 2; y < img.height() - 2; ++y)
        for (int x = img.width() / 2; x < img.width() - 2; ++x)
            if (qGray(img.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    return ink.size();
}

// The chevron is drawn by the dropdown itself, not by an icon view: it grows
// with the text as the icons do.
TEST_F(LargeTextSizeTest, ADropdownsChevronGrowsWithTheText) {
    KitTestLook look(VeskThemeStyle::vesk);
    std::unique_ptr<QWidget> window(testWindow(500, 200));
    using Item = VeskDropdownItem<QString>;
    auto *dropdown = new VeskDropdownButton<QString>(
        {Item("A", "a")}, QStringLiteral("a"), [](QString) {}, {}, window.get());
    dropdown->show();
    QSize chevron[2];
    for (int i = 0; i < 2; ++i) {
        scale(i + 1.0);
        dropdown->resize(300, dropdown->sizeHint().height());
        chevron[i] = inkInRightHalf(dropdown);
    }
    ASSERT_FALSE(chevron[0].isEmpty());
    EXPECT_GE(chevron[1].width(), 2 * chevron[0].width() - 2) << chevron[0].width() << " " << chevron[1].width();
    EXPECT_GE(chevron[1].height(), 2 * chevron[0].height() - 2);
}

// Tab selects a read-only value whole; the field still shows its start (an
// address shows where it begins, not its end, when it does not fit).
TEST_F(LargeTextSizeTest, AReadOnlyFieldReachedByTabShowsTheValuesStart) {
    scale(2.0);
    std::unique_ptr<QWidget> window(testWindow(300, 200));
    VeskTextFieldOptions o;
    o.readOnly = true;
    auto *field = new VeskTextField(o);
    (new QVBoxLayout(window.get()))->addWidget(field);
    const QString address = QStringLiteral("7vz2qk9ocUvSQfj3Fv9L4ZqWno9Fh23rh");
    field->setText(address);
    QApplication::setActiveWindow(window.get());
    field->lineEdit()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(field->lineEdit()->cursorPosition(), 0);
    EXPECT_EQ(field->lineEdit()->selectedText(), address);
}

// The text size changed from the keyboard (the settings' slider) grows the
// texts above the focused control: the scroll view follows it, so the focus
// stays in sight; a control the person had scrolled away from stays away.
TEST_F(LargeTextSizeTest, AScrollViewKeepsTheFocusedControlInSightAsTheTextGrows) {
    auto window = keyboardWindow(400, 300);
    auto *scroll = new VeskScrollArea(window.get());
    scroll->setGeometry(0, 0, 400, 300);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    for (int i = 0; i < 8; ++i) col->addWidget(VeskText::primary15(QStringLiteral("A line of text %1").arg(i)));
    auto *focused = new VeskTextField(VeskTextFieldOptions{});
    col->addWidget(focused);
    for (int i = 0; i < 20; ++i) col->addWidget(VeskText::primary15(QStringLiteral("More text %1").arg(i)));
    scroll->setContent(content);
    scroll->show();
    QCoreApplication::processEvents();
    auto inSight = [&](QWidget *w) {
        return scroll->viewport()->rect().contains(QRect(w->mapTo(scroll->viewport(), QPoint()), w->size()));
    };
    focusOn(focused->lineEdit());
    ASSERT_TRUE(inSight(focused->lineEdit()));
    scale(2.0);
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inSight(focused->lineEdit()))
        << "the field lies at y " << focused->lineEdit()->mapTo(scroll->viewport(), QPoint()).y();

    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    ASSERT_FALSE(inSight(focused->lineEdit()));
    const int scrolled = scroll->verticalScrollBar()->value();
    scale(1.5);
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    EXPECT_FALSE(inSight(focused->lineEdit()));
    EXPECT_GT(scroll->verticalScrollBar()->value(), scrolled / 2) << "no jump back to the field";
}

} // namespace
