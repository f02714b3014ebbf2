#include "tests/support/DrawnTexts.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskDateFormat.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableColumnSizer.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/feedback/VeskSnackBar.h"
#include "ui/widgets/feedback/VeskTooltip.h"

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {
using Sizer = VeskTableColumnSizer;

// Rows of (name, amount) with an optional wide value in one row.
class SampleModel : public VeskTableModel {
public:
    explicit SampleModel(int rows, int wideRow = -1) : rows_(rows), wideRow_(wideRow) {}
    QList<VeskTableHeaderCell> headers() const override {
        return {{QStringLiteral("Name"), Qt::AlignLeft, true, false},
                {QStringLiteral("Amount"), Qt::AlignRight, true, false},
                {QStringLiteral("Plain"), Qt::AlignLeft, false, true}};
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    QList<VeskTableCell> cells(int row, bool) const override {
        VeskTableCell name;
        name.value = row == wideRow_ ? QString(200, QLatin1Char('W')) : QStringLiteral("row %1").arg(row);
        name.copyValue = QStringLiteral("full-id-%1").arg(row);
        VeskTableCell amount;
        amount.value = QString::number(row * 10);
        amount.alignment = Qt::AlignRight | Qt::AlignVCenter;
        VeskTableCell plain;
        plain.value = QStringLiteral("x");
        return {name, amount, plain};
    }
    QString rowId(int row) const override { return QStringLiteral("id%1").arg(row); }
    void sort(int column, Qt::SortOrder order) override { sorts.append({column, order}); }
    void setRows(int rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }
    QList<QPair<int, Qt::SortOrder>> sorts;

private:
    int rows_;
    int wideRow_;
};

// Runs `seen` at every paint of one widget.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget *widget, std::function<void()> seen) : seen_(std::move(seen)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) seen_();
        return false;
    }

private:
    std::function<void()> seen_;
};

TEST(VeskTableSizingTest, StretchSharesTheFreeWidthAmongUnfixedColumns) {
    // 1,000 wide, three unfixed columns of 100, 120 and 80, no actions column:
    // extra = 1,000 − 16 − 300 = 684, 228 each.
    const QList<qreal> widths = Sizer::stretch({100, 120, 80}, {false, false, false}, 1000);
    EXPECT_EQ(widths, (QList<qreal>{328, 348, 308}));
    // Fixed columns keep their width; no room left changes nothing.
    EXPECT_EQ(Sizer::stretch({100, 120, 80}, {true, false, true}, 1000), (QList<qreal>{100, 804, 80}));
    EXPECT_EQ(Sizer::stretch({500, 600}, {false, false}, 1000), (QList<qreal>{500, 600}));
    EXPECT_EQ(Sizer::stretch({40, 40}, {true, true}, 1000), (QList<qreal>{40, 40}));
}

// A table that fits its view takes the width it lacks from its widest
// unfixed columns, cut to one common width, so that a short column keeps
// its text; a fixed column keeps its width, and no column goes below the
// floor (the table then scrolls sideways).
TEST(VeskTableSizingTest, ShrinkCutsTheWidestUnfixedColumnsToOneWidth) {
    struct Case {
        const char *name;
        QList<qreal> widths;
        QList<bool> fixed;
        qreal usable;
        QList<qreal> expected;
    };
    const Case cases[] = {
        {"room enough: unchanged", {100, 120}, {false, false}, 400, {100, 120}},
        {"the wider gives", {240, 120}, {false, false}, 308, {180, 120}},
        {"the widest down to the next", {300, 100, 80}, {false, false, false}, 316, {120, 100, 80}},
        {"two wide ones to one width", {300, 250, 80}, {false, false, false}, 416, {160, 160, 80}},
        {"a fixed column keeps its width", {200, 40}, {false, true}, 208, {160, 40}},
        {"all at their floor: no further", {70, 70}, {false, false}, 100, {60, 60}},
        {"a column under the floor keeps its width", {300, 40}, {false, false}, 108, {60, 40}},
    };
    for (const Case &c : cases) EXPECT_EQ(Sizer::shrink(c.widths, c.fixed, c.usable), c.expected) << c.name;
}

// Where a table marks the columns whose texts can be cut (ids, hashes,
// names), only those give width: a status or an amount beside them keeps its
// whole text, and when the marked ones reach the floor the table scrolls
// sideways instead of cutting the status.
TEST(VeskTableSizingTest, ShrinkTakesWidthFromTheColumnsMarkedToBeCutAlone) {
    struct Case {
        const char *name;
        QList<qreal> widths;
        QList<bool> cutFirst;
        qreal usable;
        qreal floor;
        QList<qreal> expected;
    };
    const Case cases[] = {
        {"a wide status keeps its width, the id gives", {200, 180}, {true, false}, 308, 60, {120, 180}},
        {"two marked ones to one width", {300, 250, 150}, {true, true, false}, 416, 60, {125, 125, 150}},
        {"marked at their floor: the rest stays whole", {300, 200}, {true, false}, 208, 120, {120, 200}},
        {"a floor at twice the text", {400, 90}, {true, false}, 208, 120, {120, 90}},
        {"none marked: the widest gives", {200, 180}, {false, false}, 308, 60, {150, 150}},
    };
    for (const Case &c : cases) {
        const QList<bool> fixed(c.widths.size(), false);
        EXPECT_EQ(Sizer::shrink(c.widths, fixed, c.usable, c.floor, c.cutFirst), c.expected) << c.name;
    }
}

// A column may have a floor of its own (an id its model cut to its form,
// which must show whole): it gives no width below that floor, and the width
// still missing comes from the other columns that give.
TEST(VeskTableSizingTest, ShrinkKeepsEachColumnAtLeastAtItsOwnFloor) {
    struct Case {
        const char *name;
        QList<qreal> widths;
        QList<qreal> floors;
        qreal usable;
        QList<qreal> expected;
    };
    const Case cases[] = {
        {"the floored column stops, the other gives the rest", {200, 200}, {150, 0}, 258, {150, 100}},
        {"no floor reached: one common width", {200, 200}, {90, 0}, 258, {125, 125}},
        {"both at their floors: no further", {200, 200}, {150, 100}, 208, {150, 100}},
        {"a floor above the width keeps the width", {100, 300}, {180, 0}, 208, {100, 100}},
    };
    for (const Case &c : cases) {
        const QList<bool> fixed(c.widths.size(), false);
        EXPECT_EQ(Sizer::shrink(c.widths, fixed, c.usable, 60, {}, c.floors), c.expected) << c.name;
    }
}

TEST(VeskTableSizingTest, FixedColumnUnderAnEmptyHeaderMeasuresSixtyAndStaysOutOfStretching) {
    const QList<VeskTableHeaderCell> headers{{QString(), Qt::AlignLeft, false, false},
                                             {QStringLiteral("Name"), Qt::AlignLeft, false, false}};
    auto measureHeader = [](const VeskTableHeaderCell &h) { return h.name.isEmpty() ? 60.0 : 80.0; };
    auto measureCell = [](const VeskTableCell &c) { return c.width ? *c.width : 100.0; };
    auto cells = [](int) {
        VeskTableCell fixed;
        fixed.width = 40;
        VeskTableCell text;
        text.value = QStringLiteral("x");
        return QList<VeskTableCell>{fixed, text};
    };
    const auto r = Sizer::measure(headers, std::nullopt, 3, cells, measureHeader, measureCell);
    EXPECT_EQ(r.widths, (QList<qreal>{60, 100}));
    EXPECT_EQ(r.fixed, (QList<bool>{true, false}));
    EXPECT_EQ(Sizer::stretch(r.widths, r.fixed, 500), (QList<qreal>{60, 432}));
}

TEST(VeskTableSizingTest, SamplesTheFirstAndLastTenRowsOfLongTables) {
    QList<int> want;
    for (int i = 0; i < 10; ++i) want.append(i);
    for (int i = 15; i < 25; ++i) want.append(i);
    EXPECT_EQ(Sizer::sampledRows(25), want);
    EXPECT_EQ(Sizer::sampledRows(3), (QList<int>{0, 1, 2}));
    EXPECT_TRUE(Sizer::sampledRows(0).isEmpty());
}

TEST(VeskTableTest, AWideValueOutsideTheSampledRowsDoesNotWidenItsColumn) {
    KitTestLook look(VeskThemeStyle::vesk);
    auto widthsWith = [](int wideRow) {
        SampleModel model(25, wideRow);
        VeskTable table(&model);
        table.resize(400, 300);
        table.show();
        QCoreApplication::processEvents();
        table.autoSizeColumns(400);
        return table.columnWidths();
    };
    const QList<qreal> plain = widthsWith(-1);
    EXPECT_EQ(widthsWith(12), plain);            // row 12 of 25 is not sampled
    EXPECT_GT(widthsWith(3)[0], plain[0] + 100); // row 3 is
    EXPECT_GT(widthsWith(24)[0], plain[0] + 100);
    // Column 2's header is not a header cell: it measures 60 and is stretched like the others.
    EXPECT_GE(plain[2], Sizer::kMinWidth);
}

// The table keeps each text's width once measured; a new text scale must not
// leave a column at the width its texts had in the old one.
TEST(VeskTableTest, KeptTextWidthsAreMeasuredAgainInANewTextScale) {
    KitTestLook look(VeskThemeStyle::vesk);
    SampleModel model(25, 3);
    VeskTable table(&model);
    table.resize(400, 300);
    table.show();
    QCoreApplication::processEvents();
    const auto measured = [&] {
        const qreal scale = VeskTheme::holderFor(&table).kitTextScale();
        return Sizer::measureCell(model.cells(3, false)[0], table.theme(), scale);
    };
    QList<qreal> seen;
    for (const qreal scale : {1.0, 1.5, 1.0, 2.0}) {
        VeskTheme::application().setTextScale(scale);
        QCoreApplication::processEvents();
        // Narrower than the columns: nothing is stretched, the widths are the measurements.
        table.autoSizeColumns(100);
        EXPECT_EQ(table.columnWidths()[0], measured()) << scale;
        seen.append(table.columnWidths()[0]);
    }
    VeskTheme::application().setTextScale(1.0);
    EXPECT_GT(seen[1], seen[0] + 50);
    EXPECT_EQ(seen[2], seen[0]);
}

TEST(VeskTableTest, RowClicksSelectAndClearInCallbackOrder) {
    SampleModel model(5);
    VeskTable table(&model);
    table.resize(500, 300);
    table.show();
    QCoreApplication::processEvents();
    QStringList calls;
    table.setOnRowTap([&](const QString &id) { calls << "tap " + id; });
    table.setOnSelectedRow([&](const std::optional<QString> &id) { calls << "selected " + id.value_or("none"); });
    const QPoint row2 = table.rowRect(2).center().toPoint();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, row2);
    EXPECT_EQ(table.selectedRowId(), "id2");
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, row2);
    EXPECT_EQ(table.selectedRowId(), std::nullopt);
    EXPECT_EQ(calls, (QStringList{"tap id2", "selected id2", "tap id2", "selected none"}));
    // The parent's configuration overwrites the selection.
    table.setSelectedRowId(QStringLiteral("id4"));
    EXPECT_EQ(table.rowFill(4), VeskTheme::application().data().colors().surface);
    // A click in the gap between two cells lies on no column: it selects the row as well.
    const QPoint gap(qRound(table.cellRect(1, 1).left() - Sizer::kGap / 2), row2.y() - table.rowHeight());
    ASSERT_EQ(table.columnAt(gap), -1);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, gap);
    EXPECT_EQ(table.selectedRowId(), "id1");
}

// A click in the gap between two cells of a row is a click on the row like
// any other: it selects it.
TEST(VeskTableTest, AClickInTheGapBetweenTwoCellsSelectsTheRow) {
    SampleModel model(5);
    VeskTable table(&model);
    table.resize(500, 300);
    table.show();
    QCoreApplication::processEvents();
    const qreal y = table.rowRect(3).center().y();
    for (int column : {0, 1}) {
        SCOPED_TRACE(column);
        table.setSelectedRowId(std::nullopt);
        // Inside the gap that follows the column.
        const QPoint gap(qRound(table.cellRect(3, column).right() + Sizer::kGap / 2), qRound(y));
        ASSERT_EQ(table.rowAt(gap), 3);
        ASSERT_EQ(table.columnAt(gap), -1);
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, gap);
        EXPECT_EQ(table.selectedRowId(), "id3");
    }
}

// The sorted column's arrow is an icon beside the header text: at the largest
// text size it is twice as large, and the column makes room for it.
TEST(VeskTableTest, TheSortArrowGrowsWithTheText) {
    KitTestLook look(VeskThemeStyle::vesk);
    // Ink is what differs from the header's fill; the dividers along the
    // cell's end and bottom are left out.
    auto inkIn = [](const QImage &img, int fromX) {
        QRect ink;
        for (int y = 0; y < img.height() - 2; ++y)
            for (int x = fromX; x < img.width() - 2; ++x)
                if (img.pixel(x, y) != img.pixel(0, 0)) ink |= QRect(x, y, 1, 1);
        return ink;
    };
    QSize arrow[2];
    qreal widened[2];
    for (int i = 0; i < 2; ++i) {
        VeskTheme::application().setTextScale(i + 1.0);
        SampleModel model(3);
        VeskTable table(&model);
        table.resize(900, 300);
        table.show();
        QCoreApplication::processEvents();
        table.autoSizeColumns(200); // narrow: the columns keep their measured widths
        const qreal before = table.columnWidths()[0];
        const int labelEnd =
            inkIn(table.viewport()->grab(table.headerCellRect(0).toAlignedRect()).toImage(), 0).right();
        table.setSortState(0, true);
        widened[i] = table.columnWidths()[0] - before;
        const QRect ink =
            inkIn(table.viewport()->grab(table.headerCellRect(0).toAlignedRect()).toImage(), labelEnd + 1);
        arrow[i] = ink.size();
    }
    VeskTheme::application().setTextScale(1.0);
    ASSERT_FALSE(arrow[0].isEmpty());
    EXPECT_GE(arrow[1].height(), 2 * arrow[0].height() - 2) << arrow[0].height() << " " << arrow[1].height();
    EXPECT_GE(arrow[1].width(), 2 * arrow[0].width() - 2) << arrow[0].width() << " " << arrow[1].width();
    EXPECT_GT(widened[1], widened[0]);
}

TEST(VeskTableTest, HeaderClicksSortAndWidenForTheArrow) {
    SampleModel model(5);
    VeskTable table(&model);
    table.resize(200, 300); // narrow: no room to stretch into
    table.show();
    QCoreApplication::processEvents();
    table.autoSizeColumns(200);
    const qreal before = table.columnWidths()[0];
    QList<std::pair<int, bool>> sorts;
    table.setOnSort([&](int c, bool a) { sorts.append({c, a}); });
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.headerCellRect(0).center().toPoint());
    EXPECT_EQ(table.sortColumn(), 0);
    EXPECT_TRUE(table.sortAscending());
    EXPECT_GT(table.columnWidths()[0], before);
    EXPECT_LE(table.columnWidths()[0], before + 14);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.headerCellRect(0).center().toPoint());
    EXPECT_FALSE(table.sortAscending());
    // A header view that is not a header cell still sorts on its column.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.headerCellRect(2).center().toPoint());
    EXPECT_EQ(table.sortColumn(), 2);
    EXPECT_EQ(sorts, (QList<std::pair<int, bool>>{{0, true}, {0, false}, {2, true}}));
    ASSERT_EQ(model.sorts.size(), 3);
    EXPECT_EQ(model.sorts[1], qMakePair(0, Qt::DescendingOrder));
}

TEST(VeskTableTest, DraggingAHandleStopsAtSixtyAndAtTheOfferedWidth) {
    SampleModel model(5);
    VeskTable table(&model);
    table.resize(600, 300);
    table.show();
    QCoreApplication::processEvents();
    const qreal offered = table.viewport()->width();
    const QPoint handle = table.resizeHandleRect(0).center().toPoint();
    QTest::mousePress(table.viewport(), Qt::LeftButton, {}, handle);
    QTest::mouseMove(table.viewport(), handle - QPoint(500, 0));
    EXPECT_EQ(table.columnWidths()[0], 60);
    QTest::mouseMove(table.viewport(), handle + QPoint(2000, 0));
    EXPECT_EQ(table.columnWidths()[0], offered);
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, handle + QPoint(2000, 0));
    // Only that column changed; the table now scrolls sideways.
    EXPECT_GT(table.contentWidth(), offered);
}

TEST(VeskTableTest, EmptyTableShowsOnlyItsMessageAndFirstRowsResizeAtOnce) {
    SampleModel model(0, 0); // once there are rows, the first one is wide
    VeskTableOptions o;
    o.emptyMessage = QStringLiteral("No transactions yet");
    VeskTable table(&model, o);
    table.resize(500, 300);
    table.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(table.rowAt(QPointF(20, table.headerHeight() + 10)), -1);
    const QList<qreal> empty = table.columnWidths();
    model.setRows(3);
    EXPECT_NE(table.columnWidths(), empty);
}

// Rows replaced whole (a search's result) are sized before anything paints
// them: no paint shows them in the widths of the rows they replaced.
TEST(VeskTableTest, RowsReplacedWholeArePaintedInTheirNewWidthsAtOnce) {
    KitTestLook look(VeskThemeStyle::vesk);
    SampleModel model(3, 5); // row 5, once there, is wide
    VeskTable table(&model);
    // High enough for every row: no vertical scroll bar comes or goes to change the width offered.
    table.resize(500, 700);
    table.show();
    QCoreApplication::processEvents();
    QList<QList<qreal>> painted;
    const auto watch = std::make_unique<PaintWatch>(table.viewport(), [&] { painted.append(table.columnWidths()); });
    struct Case {
        int rows;
        bool wider;
    };
    for (const Case &c : {Case{8, true}, Case{3, false}, Case{12, true}}) {
        const QList<qreal> before = table.columnWidths();
        painted.clear();
        model.setRows(c.rows);
        const QList<qreal> atOnce = table.columnWidths();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(table.columnWidths(), atOnce) << c.rows << " rows: sized again later";
        EXPECT_EQ(atOnce[0] > before[0], c.wider) << c.rows << " rows";
        ASSERT_FALSE(painted.isEmpty()) << c.rows << " rows were not painted";
        for (const QList<qreal> &widths : painted) EXPECT_EQ(widths, atOnce) << c.rows << " rows";
    }
}

class FailingClipboard : public VeskClipboard {
public:
    void setText(const QString &) override { throw std::runtime_error("clipboard is locked"); }
};

class RecordingClipboard : public VeskClipboard {
public:
    void setText(const QString &t) override { text_ = t; }
    std::optional<QString> text() override { return text_; }
    QString text_;
};

TEST(VeskTableTest, CopyValueCopiesTheFullIdAndAFailureNeverShowsIt) {
    std::unique_ptr<QWidget> window(testWindow(600, 400));
    SampleModel model(5);
    auto *table = new VeskTable(&model, {}, window.get());
    table->setGeometry(0, 0, 600, 400);
    table->show();
    QCoreApplication::processEvents();
    RecordingClipboard ok;
    VeskClipboard::install(&ok);
    const QPoint cell = table->cellRect(1, 0).center().toPoint();
    // The menu opens as the button goes down; it is let go, as a hand does,
    // so no button stays held for the tests after this one.
    QTest::mouseClick(table->viewport(), Qt::RightButton, {}, cell);
    VeskMenuLayer *menu = VeskMenuLayer::openIn(window.get());
    ASSERT_TRUE(menu);
    auto items = menu->menu()->findChildren<VeskMenuItem *>();
    ASSERT_FALSE(items.isEmpty());
    items.first()->select();
    EXPECT_EQ(ok.text_, "full-id-1");

    FailingClipboard failing;
    VeskClipboard::install(&failing);
    QTest::mouseClick(table->viewport(), Qt::RightButton, {}, cell);
    VeskMenuLayer::openIn(window.get())->menu()->findChildren<VeskMenuItem *>().first()->select();
    VeskSnackBar *bar = VeskSnackBar::current(window.get());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message(), "Could not copy: clipboard is locked");
    VeskClipboard::install(nullptr);
}

// Rows of a value with a second, smaller line under it.
class TwoLineModel : public SampleModel {
public:
    using SampleModel::SampleModel;
    QList<VeskTableCell> cells(int row, bool selected) const override {
        QList<VeskTableCell> out = SampleModel::cells(row, selected);
        out[0].secondaryValue = QStringLiteral("10 blocks");
        return out;
    }
};

// Rows hold their text at every size: 40 high at 100 %, taller where the
// larger text needs it (a value over a second line at 200 %), and the
// scroll range counts them at that height. Columns stretched to the view
// leave no part of a pixel over for a horizontal scroll bar.
TEST(VeskTableTest, RowsGrowWithTheirTextAndAStretchedTableDoesNotScrollSideways) {
    KitTestLook look(VeskThemeStyle::vesk);
    struct Case {
        qreal scale;
        bool twoLines;
    };
    for (const Case c : {Case{1.0, true}, Case{2.0, false}, Case{2.0, true}}) {
        VeskTheme::application().setTextScale(c.scale);
        std::unique_ptr<SampleModel> model(c.twoLines ? new TwoLineModel(30) : new SampleModel(30));
        VeskTable table(model.get());
        table.resize(720, 300);
        table.show();
        QCoreApplication::processEvents();
        table.autoSizeColumns(table.viewport()->width());
        const QFontMetricsF main(Sizer::cellFont(table.theme(), 13, false, false, c.scale));
        const QFontMetricsF small(Sizer::cellFont(table.theme(), 12, false, false, c.scale));
        const qreal text = c.twoLines ? main.height() + 1 + small.height() : main.height();
        EXPECT_GE(table.rowHeight(), text) << c.scale << " " << c.twoLines;
        if (c.scale == 1.0) {
            EXPECT_EQ(table.rowHeight(), 40);
        }
        EXPECT_EQ(table.rowRect(1).top() - table.rowRect(0).top(), table.rowHeight());
        EXPECT_EQ(table.verticalScrollBar()->maximum(),
                  30 * table.rowHeight() - (table.viewport()->height() - table.headerHeight()));
        // Widths whose shares of the free width do not add up to whole pixels.
        for (int width = 700; width < 740; ++width) {
            table.resize(width, 300);
            QCoreApplication::processEvents();
            EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0)
                << "content " << table.contentWidth() << " in " << table.viewport()->width();
        }
    }
    VeskTheme::application().setTextScale(1.0);
}

// A row scrolled partly under the header (the text grown while the table was
// scrolled to a row, or scrolled by part of a row) is drawn below the header
// only: the header strip is the header alone, as with the rows at the top.
TEST(VeskTableTest, ARowScrolledUnderTheHeaderIsNotDrawnOverIt) {
    KitLookAndScaleKept kept;
    for (const VeskThemeStyle style : {VeskThemeStyle::dorvaneV2, VeskThemeStyle::vesk}) {
        KitTestLook look(style);
        VeskTheme::application().setTextScale(1.0);
        SampleModel model(30);
        VeskTable table(&model);
        table.resize(500, 300);
        table.show();
        QCoreApplication::processEvents();
        const auto headerStrip = [&] {
            return table.viewport()->grab(QRect(0, 0, table.viewport()->width(), table.headerHeight())).toImage();
        };
        struct Step {
            const char *name;
            std::function<void()> run;
        };
        const Step steps[] = {
            {"scrolled by part of a row", [&] { table.verticalScrollBar()->setValue(table.rowHeight() * 3 / 2); }},
            {"the text grown while scrolled to a row",
             [&] {
                 table.verticalScrollBar()->setValue(table.rowHeight() * 7);
                 VeskTheme::application().setTextScale(2.0);
                 QCoreApplication::processEvents();
             }},
        };
        for (const Step &step : steps) {
            SCOPED_TRACE(step.name);
            step.run();
            QCoreApplication::processEvents();
            const QImage under = headerStrip();
            table.verticalScrollBar()->setValue(0);
            QCoreApplication::processEvents();
            EXPECT_TRUE(under == headerStrip()) << "a row drawn over the header in look " << int(style);
        }
        VeskTheme::application().setTextScale(1.0);
    }
}

// An id beside a status whose age moves on with the clock ("just now",
// then "14 minutes ago"): the cells change in place, and the status column
// grows with them, taking the width from the id, so the status stays whole.
TEST(VeskTableTest, AStatusThatGrowsInPlaceKeepsItsWholeText) {
    class Ages : public VeskTableModel {
    public:
        QList<VeskTableHeaderCell> headers() const override {
            return {{.name = QStringLiteral("Transaction"), .cutFirst = true}, {QStringLiteral("Status")}};
        }
        int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
        QList<VeskTableCell> cells(int row, bool) const override {
            VeskTableCell id = VeskTableCell::ofText(QStringLiteral("7f3ca8c840c07f2f37c2b729d0a45bc0ee20%1").arg(row));
            id.monospace = true;
            return {id, VeskTableCell::ofText(QStringLiteral("Block 457 · ") + age)};
        }
        QString rowId(int row) const override { return QString::number(row); }
        void setAge(const QString &a) {
            age = a;
            emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
        }
        QString age = QStringLiteral("just now");
    };
    KitLookAndScaleKept kept;
    for (const VeskThemeStyle style : {VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2}) {
        KitTestLook look(style);
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(scale);
            VeskTheme::application().setTextScale(scale);
            Ages model;
            VeskTable table(&model, {.fitToView = true});
            table.resize(int(420 * scale), 300);
            table.show();
            QCoreApplication::processEvents();
            ASSERT_FALSE(table.cellToolTip(0, 1).has_value());
            model.setAge(QStringLiteral("14 minutes ago"));
            QCoreApplication::processEvents();
            EXPECT_FALSE(table.cellToolTip(0, 1).has_value())
                << "status cut in a column " << table.columnWidths()[1] << " wide";
            EXPECT_TRUE(table.cellToolTip(0, 0).has_value()) << "the id gives the width";
        }
    }
}

// An id its model cut to its own form ("first 10 characters and .."), in a
// table narrower than its columns: its column keeps the form whole, at every
// text size, where cutting it again would leave an id cut twice
// ("dc5f329…"); its whole id stays in the tooltip and in "Copy value".
TEST(VeskTableTest, AnIdItsModelShortenedIsNeverCutASecondTime) {
    class Auctions : public VeskTableModel {
    public:
        QList<VeskTableHeaderCell> headers() const override {
            return {{.name = QStringLiteral("ID"), .cutFirst = true},
                    {.name = QStringLiteral("Sidechain block (h*)"), .cutFirst = true},
                    {.name = QStringLiteral("Name"), .cutFirst = true},
                    {QStringLiteral("Status")}};
        }
        int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
        QList<VeskTableCell> cells(int row, bool) const override {
            const QString whole = QStringLiteral("dc5f329f6a6e2c0b9d41a7e3f58c2b10d9e7a4c%1").arg(row);
            VeskTableCell id = VeskTableCell::ofText(whole.left(10) + QStringLiteral(".."));
            id.copyValue = whole;
            VeskTableCell critical = VeskTableCell::ofText(QStringLiteral("h*") + whole.left(8) + QStringLiteral(".."));
            critical.copyValue = whole;
            critical.monospace = true;
            return {id, critical, VeskTableCell::ofText(QStringLiteral("Gold Standard Reserve Token %1").arg(row)),
                    VeskTableCell::ofText(QStringLiteral("Active"))};
        }
        QString rowId(int row) const override { return QString::number(row); }
    };
    KitLookAndScaleKept kept;
    for (const VeskThemeStyle style : {VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2}) {
        KitTestLook look(style);
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::to_string(int(style)) + " at " + std::to_string(scale));
            VeskTheme::application().setTextScale(scale);
            Auctions model;
            VeskTable table(&model, {.fitToView = true});
            table.resize(int(300 * scale), 300);
            table.show();
            QCoreApplication::processEvents();
            for (const int column : {0, 1}) {
                const VeskTableCell cell = model.cells(0, false)[column];
                EXPECT_GE(table.columnWidths()[column] + 0.5, Sizer::measureCell(cell, table.theme(), scale))
                    << cell.value.toStdString() << " cut again in a column " << table.columnWidths()[column];
                EXPECT_EQ(table.cellToolTip(0, column), cell.copyValue);
            }
            EXPECT_TRUE(table.cellToolTip(0, 2).has_value()) << "the name gives the width";
        }
    }
}

// A status marked to go under the other cells: beside them while the table
// has room, under them across the row where it has none even with the id
// at its least, whole and in view either way, the row grown by its line, a
// press there on the status, and nothing to scroll sideways. Under the row
// the status is read after its header's name.
TEST(VeskTableTest, AStatusWithNoRoomBesideTheOtherCellsGoesUnderThemWhole) {
    class Rows : public VeskTableModel {
    public:
        QList<VeskTableHeaderCell> headers() const override {
            return {{.name = QStringLiteral("Transaction"), .cutFirst = true},
                    {QStringLiteral("Value"), Qt::AlignRight | Qt::AlignVCenter},
                    {.name = QStringLiteral("Status"), .goesUnder = true}};
        }
        int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
        QList<VeskTableCell> cells(int row, bool) const override {
            VeskTableCell id = VeskTableCell::ofText(QStringLiteral("7f3ca8c840c07f2f37c2b729d0a45bc0ee20%1").arg(row));
            id.monospace = true;
            return {id, VeskTableCell::ofText(QStringLiteral("0.0025,0000 BTC"), Qt::AlignRight),
                    VeskTableCell::ofText(QStringLiteral("Block 457 · 14 minutes ago"))};
        }
        QString rowId(int row) const override { return QString::number(row); }
    };
    struct Case {
        const char *name;
        int width; // at 100 %
        bool under;
        bool scrolls; // the others still need more than the view, scrolled fully across
    };
    const Case cases[] = {{"room beside", 900, false, false},
                          {"no room beside", 330, true, false},
                          {"no room even under, scrolled across", 150, true, true}};
    KitLookAndScaleKept kept;
    for (const VeskThemeStyle style : {VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2}) {
        KitTestLook look(style);
        for (const qreal scale : {1.0, 2.0}) {
            VeskTheme::application().setTextScale(scale);
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(c.name) + " in look " + std::to_string(int(style)) + " at " +
                             std::to_string(scale));
                Rows model;
                VeskTable table(&model, {.fitToView = true});
                table.resize(int(c.width * scale), 400);
                table.show();
                QCoreApplication::processEvents();
                const int shows = table.viewport()->width();
                EXPECT_EQ(table.columnUnder(), c.under ? 2 : -1);
                if (c.scrolls) table.horizontalScrollBar()->setValue(table.horizontalScrollBar()->maximum());
                EXPECT_EQ(table.horizontalScrollBar()->maximum() > 0, c.scrolls) << "sideways scroll";
                for (const int column : c.scrolls ? QList<int>{2} : QList<int>{1, 2}) {
                    EXPECT_GE(table.cellRect(1, column).left(), -0.5) << "column " << column;
                    if (!c.scrolls)
                        EXPECT_FALSE(table.cellToolTip(1, column).has_value()) << "column " << column << " cut";
                    EXPECT_LE(table.cellRect(1, column).right(), shows + 0.5) << "column " << column;
                }
                const QRectF status = table.cellRect(1, 2), value = table.cellRect(1, 1), row = table.rowRect(1);
                if (c.under) {
                    EXPECT_GE(status.top(), value.bottom()) << "the status lies beside the value";
                    EXPECT_EQ(status.bottom(), row.bottom());
                    EXPECT_EQ(status.left(), qMax<qreal>(row.left(), 0));
                    EXPECT_GT(table.rowHeight(), table.cellRect(1, 0).height());
                    EXPECT_FALSE(table.headerToolTip(2).has_value());
                    // Its header's name, which the header row no longer
                    // shows, starts the line, before the status itself.
                    std::optional<QPointF> name, value;
                    for (const DrawnTexts::Text &t : DrawnTexts::of(table.viewport())) {
                        if (!status.contains(QPointF(status.center().x(), t.at.y()))) continue;
                        if (t.text == QStringLiteral("Status")) name = t.at;
                        if (t.text.startsWith(QStringLiteral("Block 457"))) value = t.at;
                    }
                    ASSERT_TRUE(name.has_value()) << "the status under the row without its name";
                    ASSERT_TRUE(value.has_value());
                    EXPECT_LT(name->x(), value->x());
                    EXPECT_EQ(name->y(), value->y());
                } else {
                    EXPECT_EQ(status.top(), value.top());
                    EXPECT_EQ(status.height(), row.height());
                }
                EXPECT_EQ(table.columnAt(status.center()), 2);
                EXPECT_EQ(table.rowAt(status.center()), 1);
                if (!c.scrolls) EXPECT_EQ(table.columnAt(value.center()), 1);
            }
        }
    }
}

// Several amounts marked to go under the other cells go there one at a time,
// the rightmost first, as the table narrows, until the others fit beside one
// another: under the row each follows the one before, after its header's
// name, on a line of its own where the line has no room left, whole, in
// view and pressed where it lies.
TEST(VeskTableTest, ColumnsWithNoRoomBesideTheOthersGoUnderThemRightmostFirst) {
    class Rows : public VeskTableModel {
    public:
        QList<VeskTableHeaderCell> headers() const override {
            const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
            return {{.name = QStringLiteral("Auction"), .cutFirst = true},
                    {.name = QStringLiteral("Amount"), .alignment = right, .goesUnder = true},
                    {.name = QStringLiteral("Price Range"), .alignment = right, .goesUnder = true},
                    {.name = QStringLiteral("Current"), .alignment = right, .goesUnder = true},
                    {QStringLiteral("Duration")}};
        }
        int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }
        QList<VeskTableCell> cells(int row, bool) const override {
            // An id in its model's short form, which keeps its width.
            VeskTableCell id = VeskTableCell::ofText(QStringLiteral("4f1c2a9be07d3c5%1...").arg(row));
            id.copyValue = QStringLiteral("4f1c2a9be07d3c5%1aa10").arg(row);
            id.monospace = true;
            return {id, VeskTableCell::ofText(QStringLiteral("1.5000 BTC"), Qt::AlignRight),
                    VeskTableCell::ofText(QStringLiteral("1.00M - 2.00M"), Qt::AlignRight),
                    VeskTableCell::ofText(QStringLiteral("149.7k"), Qt::AlignRight),
                    VeskTableCell::ofText(QStringLiteral("5000 blocks"))};
        }
        QString rowId(int row) const override { return QString::number(row); }
    };
    KitLookAndScaleKept kept;
    KitTestLook look(VeskThemeStyle::vesk);
    for (const qreal scale : {1.0, 2.0}) {
        VeskTheme::application().setTextScale(scale);
        Rows model;
        VeskTable table(&model, {.fitToView = true});
        table.show();
        QList<int> before;
        // From room for every column beside the others down to none for the
        // amounts, whose line under the row then takes a second line.
        for (int width = 900; width >= 300; width -= 20) {
            SCOPED_TRACE("at " + std::to_string(scale) + ", " + std::to_string(width) + " px");
            table.resize(int(width * scale), 400);
            QCoreApplication::processEvents();
            const QList<int> under = table.columnsUnder();
            // Once under, a column stays under as the table narrows, the rightmost first.
            for (int c : before) EXPECT_TRUE(under.contains(c)) << c << " came back beside";
            for (int c : under) EXPECT_TRUE(c == 3 || under.contains(c + 1)) << c << " before the one at its right";
            before = under;
            EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0) << "sideways scroll";
            QRectF previous;
            for (int column = 0; column < 5; ++column) {
                const QRectF cell = table.cellRect(1, column);
                EXPECT_LE(cell.right(), table.viewport()->width() + 0.5) << "column " << column;
                // The id shows its model's short form, its whole in its tooltip.
                if (column > 0) {
                    EXPECT_FALSE(table.cellToolTip(1, column)) << "column " << column << " cut";
                }
                EXPECT_EQ(table.columnAt(cell.center()), column);
                if (!under.contains(column)) continue;
                EXPECT_GE(cell.top(), table.cellRect(1, 0).bottom()) << "column " << column << " beside the others";
                EXPECT_TRUE(previous.isNull() || cell.left() >= previous.right() || cell.top() >= previous.bottom())
                    << "column " << column << " over the one before it";
                EXPECT_LE(cell.bottom(), table.rowRect(1).bottom() + 0.5) << "column " << column << " past its row";
                previous = cell;
            }
        }
        EXPECT_EQ(before, QList<int>({1, 2, 3})) << "at the narrowest";
    }
}

// A table of auctions in the width it has beside a side panel (1200-px
// window, 100 % text): two asset ids in their model's long form (34
// characters and dots), an id in its short form, amounts and a status. The
// long forms give their width, cut again with their whole ids in the
// tooltips, so each row keeps one line, the status beside the other cells
// and every header whole; the short id keeps its form. A long form shown
// whole has its whole id in its tooltip too.
TEST(VeskTableTest, LongIdFormsGiveWidthSoEachRowKeepsOneLine) {
    class Auctions : public VeskTableModel {
    public:
        QList<VeskTableHeaderCell> headers() const override {
            const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
            return {{.name = QStringLiteral("ID"), .cutFirst = true},
                    {.name = QStringLiteral("Base Asset"), .cutFirst = true},
                    {.name = QStringLiteral("Quote Asset"), .cutFirst = true},
                    {QStringLiteral("Base Amount"), right},
                    {QStringLiteral("Current Price"), right},
                    {.name = QStringLiteral("Status"), .goesUnder = true}};
        }
        int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
        QList<VeskTableCell> cells(int row, bool) const override {
            const auto shortened = [](const QString &whole, int keep, const QString &dots) {
                VeskTableCell c = VeskTableCell::ofText(whole.left(keep) + dots);
                c.copyValue = whole;
                return c;
            };
            return {shortened(wholeId(row), 10, QStringLiteral("..")),
                    shortened(wholeAsset(row), 34, QStringLiteral("...")),
                    row == 1 ? shortened(wholeAsset(row + 7), 34, QStringLiteral("..."))
                             : VeskTableCell::ofText(QStringLiteral("btc")),
                    VeskTableCell::ofText(QStringLiteral("150000000"), Qt::AlignRight),
                    VeskTableCell::ofText(QStringLiteral("2000000"), Qt::AlignRight),
                    VeskTableCell::ofText(QStringLiteral("\u2003 Pending"))};
        }
        QString rowId(int row) const override { return wholeId(row); }
        static QString wholeId(int row) {
            return QStringLiteral("266668f4a9c1d0e7b2a5f8c3d6e9a1b4c7d0e3f6a9b2c5d8e1f4a7b0c3d6e9f%1").arg(row);
        }
        static QString wholeAsset(int row) {
            return QStringLiteral("68b61bea6299d2e1fee9395a69532a7d2e0b1c2d3e4f5a6b7c8d9e0f1a2b3c4%1").arg(row);
        }
    };
    KitLookAndScaleKept kept;
    VeskTheme::application().setTextScale(1.0);
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2, VeskThemeStyle::yssel, VeskThemeStyle::win95}) {
        SCOPED_TRACE(toName(style).toStdString());
        KitTestLook look(style);
        Auctions model;
        VeskTable table(&model, {.fitToView = true});
        table.resize(730, 400);
        table.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(table.columnUnder(), -1) << "the status went under the row";
        EXPECT_EQ(table.rowHeight(), VeskTable::kRowHeight);
        EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0) << "sideways scroll";
        for (int column = 0; column < 6; ++column) {
            EXPECT_FALSE(table.headerToolTip(column).has_value()) << "header " << column << " cut";
            EXPECT_LE(table.cellRect(1, column).right(), table.viewport()->width() + 0.5) << "column " << column;
        }
        EXPECT_GE(table.columnWidths()[0] + 0.5, Sizer::measureCell(model.cells(1, false)[0], table.theme(), 1.0))
            << "the short id cut again";
        EXPECT_EQ(table.cellToolTip(1, 1), Auctions::wholeAsset(1));
        EXPECT_FALSE(table.cellToolTip(1, 5).has_value()) << "the status cut";
        // With room for the long form whole, its tooltip still has the whole id.
        table.resize(1600, 400);
        QCoreApplication::processEvents();
        EXPECT_EQ(table.cellToolTip(1, 1), Auctions::wholeAsset(1));
    }
}

TEST(VeskTableTest, DorvaneRowsGetTheActionsColumnOtherLooksDoNot) {
    class WithMenu : public SampleModel {
    public:
        WithMenu() : SampleModel(3) {}
        bool hasContextMenu() const override { return true; }
    };
    WithMenu model;
    VeskTable table(&model);
    {
        KitTestLook look(VeskThemeStyle::dorvaneV2);
        EXPECT_TRUE(table.showsActionsColumn());
        table.resize(600, 300);
        table.show();
        QCoreApplication::processEvents();
        // The actions box ends the row after its last cell.
        EXPECT_EQ(table.actionButtonRect(0).right() + (36 - 28) / 2.0, table.contentWidth());
    }
    {
        class ShortRows : public WithMenu {
        public:
            QList<VeskTableCell> cells(int row, bool selected) const override {
                return WithMenu::cells(row, selected).mid(0, 2);
            }
        };
        KitTestLook look(VeskThemeStyle::dorvaneV2);
        ShortRows shortModel;
        VeskTable shortTable(&shortModel);
        shortTable.resize(600, 300);
        shortTable.show();
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(shortTable.actionButtonRect(0).left() - (36 - 28) / 2.0, shortTable.cellRect(0, 1).right());
    }
    {
        KitTestLook look(VeskThemeStyle::vesk);
        EXPECT_FALSE(table.showsActionsColumn());
    }
}

TEST(FormatDateTest, TwelveHourLocalesAndEarlierYears) {
    const int year = QDate::currentDate().year();
    const QDateTime thisYear(QDate(year, 3, 5), QTime(14, 7), Qt::LocalTime);
    EXPECT_EQ(formatDate(thisYear, QLocale(QStringLiteral("en_US"))), "Mar 05 02:07 PM");
    const QDateTime earlier(QDate(2019, 3, 5), QTime(14, 7), Qt::LocalTime);
    EXPECT_EQ(formatDate(earlier, QLocale(QStringLiteral("en_US"))), "Mar 05 '19 02:07 PM");
    const QLocale german(QStringLiteral("de_DE"));
    EXPECT_EQ(formatDate(earlier, german), german.toString(earlier, QStringLiteral("MMM")) + " 05 '19 14:07");
    EXPECT_EQ(formatDate(thisYear, QLocale(QStringLiteral("en_GB"))), "Mar 05 14:07");
    EXPECT_FALSE(VeskDateFormat::is24HourLocale(QStringLiteral("en_IN")));
    EXPECT_TRUE(VeskDateFormat::is24HourLocale(QStringLiteral("en_GB")));
    EXPECT_EQ(&VeskDateFormat::cached("MMM dd", "en_US"), &VeskDateFormat::cached("MMM dd", "en_US"));
}
TEST(VeskTableKeyboardTest, ArrowsAndPagesMoveTheCurrentRowAndEnterDoesWhatAClickDoes) {
    auto window = keyboardWindow(500, 40 * 5 + 100);
    SampleModel model(50);
    auto *table = new VeskTable(&model);
    QStringList events;
    table->setOnRowTap([&](const QString &id) { events.append("tap " + id); });
    table->setOnSelectedRow(
        [&](const std::optional<QString> &id) { events.append("selected " + id.value_or("none")); });
    (new QVBoxLayout(window.get()))->addWidget(table);
    QCoreApplication::processEvents();
    focusOn(table, Qt::BacktabFocusReason);
    EXPECT_FALSE(table->headerHasKeys()) << "Shift+Tab comes in through the rows";
    EXPECT_EQ(table->currentRow(), 0);
    const int page = table->rowsPerPage();
    ASSERT_GE(page, 2);
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    EXPECT_EQ(table->currentRow(), 2);
    pressKey(Qt::Key_Up);
    EXPECT_EQ(table->currentRow(), 1);
    pressKey(Qt::Key_PageDown);
    EXPECT_EQ(table->currentRow(), 1 + page);
    // The current row is scrolled into view.
    const QRectF r = table->rowRect(table->currentRow());
    EXPECT_GE(r.top(), table->headerHeight());
    EXPECT_LE(r.bottom(), table->viewport()->height());
    for (int i = 0; i < 40; ++i) pressKey(Qt::Key_PageDown);
    EXPECT_EQ(table->currentRow(), 49) << "held at the last row";
    pressKey(Qt::Key_PageUp);
    EXPECT_EQ(table->currentRow(), 49 - page);
    pressKey(Qt::Key_Return);
    const QString id = QStringLiteral("id%1").arg(49 - page);
    EXPECT_EQ(events, (QStringList{"tap " + id, "selected " + id}));
    EXPECT_EQ(table->selectedRowId(), id);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(table->selectedRowId(), std::nullopt) << "as a second click, Enter clears the selection";
}

TEST(VeskTableKeyboardTest, TabReachesTheHeaderFirstWhereEnterOrSpaceSorts) {
    auto window = keyboardWindow(500, 300);
    auto *before = new VeskButton(QStringLiteral("Before"), VeskButton::sync([] {}));
    SampleModel model(5);
    auto *table = new VeskTable(&model);
    QList<QPair<int, bool>> sorts;
    table->setOnSort([&](int column, bool ascending) { sorts.append({column, ascending}); });
    auto *after = new VeskButton(QStringLiteral("After"), VeskButton::sync([] {}));
    auto *l = new QVBoxLayout(window.get());
    l->addWidget(before);
    l->addWidget(table);
    l->addWidget(after);
    focusOn(before, Qt::TabFocusReason);
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), table);
    EXPECT_TRUE(table->headerHasKeys());
    EXPECT_EQ(table->currentHeader(), 0);
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Right);
    EXPECT_EQ(table->currentHeader(), 1);
    pressKey(Qt::Key_Space);
    pressKey(Qt::Key_Space);
    pressKey(Qt::Key_Right);
    EXPECT_EQ(table->currentHeader(), 2) << "a plain header view sorts too";
    pressKey(Qt::Key_Right);
    EXPECT_EQ(table->currentHeader(), 2);
    EXPECT_EQ(sorts, (QList<QPair<int, bool>>{{0, true}, {1, true}, {1, false}}));
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_FALSE(table->headerHasKeys()) << "then the rows";
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    pressKey(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_FALSE(table->headerHasKeys());
    pressKey(Qt::Key_Backtab);
    EXPECT_TRUE(table->headerHasKeys());
    pressKey(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST(VeskTableKeyboardTest, KeysOnAnEmptyTableDoNothing) {
    auto window = keyboardWindow(500, 300);
    SampleModel model(0);
    VeskTableOptions o;
    o.emptyMessage = QStringLiteral("No transactions");
    auto *table = new VeskTable(&model, o);
    int taps = 0;
    table->setOnRowTap([&](const QString &) { ++taps; });
    (new QVBoxLayout(window.get()))->addWidget(table);
    focusOn(table, Qt::BacktabFocusReason);
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Return, Qt::Key_Space})
        pressKey(k);
    EXPECT_EQ(table->currentRow(), -1);
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(table->headerHasKeys()) << "without rows the keys are the sortable header's";
    model.setRows(3);
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), table) << "from the header on to the rows that came";
    pressKey(Qt::Key_Down);
    EXPECT_EQ(table->currentRow(), 0);
    model.setRows(0);
    EXPECT_EQ(table->currentRow(), -1) << "a row that went away is no longer current";
    EXPECT_TRUE(table->headerHasKeys()) << "the rows went away: back in the header";
}

// A table without rows offers nothing in its body: it is a Tab stop only
// through a header that sorts, and no stop at all without one, so Tab never
// rests on an empty body that shows no focus.
TEST(VeskTableKeyboardTest, AnEmptyBodyIsNoTabStop) {
    class Unsorted : public VeskTableModel {
    public:
        int rows = 0;
        QList<VeskTableHeaderCell> headers() const override { return {{QStringLiteral("Txid")}}; }
        int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows; }
        QList<VeskTableCell> cells(int row, bool) const override {
            VeskTableCell c;
            c.value = QString::number(row);
            return {c};
        }
        QString rowId(int row) const override { return QString::number(row); }
        void setRows(int n) {
            beginResetModel();
            rows = n;
            endResetModel();
        }
    };
    auto window = keyboardWindow(500, 400);
    auto *l = new QVBoxLayout(window.get());
    auto *before = new VeskButton(QStringLiteral("Before"), VeskButton::sync([] {}));
    Unsorted unsorted;
    auto *plain = new VeskTable(&unsorted);
    SampleModel sorting(0);
    auto *withHeader = new VeskTable(&sorting);
    auto *after = new VeskButton(QStringLiteral("After"), VeskButton::sync([] {}));
    for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(plain),
                       static_cast<QWidget *>(withHeader), static_cast<QWidget *>(after)})
        l->addWidget(w);
    focusOn(before);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), withHeader) << "the empty table without a sorting header is passed";
    EXPECT_TRUE(withHeader->headerHasKeys());
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "no stop in the empty body";
    pressKey(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), withHeader);
    EXPECT_TRUE(withHeader->headerHasKeys()) << "Shift+Tab comes in through the header too";

    unsorted.setRows(2);
    focusOn(before);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), plain) << "with rows it is a stop again";
    unsorted.setRows(0);
    EXPECT_NE(QApplication::focusWidget(), plain) << "the focus moves on when the rows go";
}
} // namespace

namespace {
// One row: a long name, an id the model shortened (its whole id copied),
// and a short amount, in columns narrower than the name.
class CutCellsModel : public VeskTableModel {
public:
    QList<VeskTableHeaderCell> headers() const override {
        return {
            {QStringLiteral("Name")}, {QStringLiteral("Id")}, {QStringLiteral("Amount")}, {QStringLiteral("Auction")}};
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1; }
    QList<VeskTableCell> cells(int, bool) const override {
        VeskTableCell id = VeskTableCell::ofText(QStringLiteral("8e30") + QChar(0x2026) + QStringLiteral("64f5"));
        id.copyValue = kWholeId;
        id.monospace = true;
        // An id the model shortened its own way, then cut again by the table.
        VeskTableCell auction = VeskTableCell::ofText(kWholeAuction.left(10) + QStringLiteral(".."));
        auction.copyValue = kWholeAuction;
        return {VeskTableCell::ofText(kLongName), id, VeskTableCell::ofText(QStringLiteral("12")), auction};
    }
    QString rowId(int) const override { return QStringLiteral("r"); }
    static inline const QString kLongName = QStringLiteral("Block 457 · 14 minutes ago, confirmed by every node");
    static inline const QString kWholeId = QStringLiteral("8e308539c4a1d0f7e2b6a9c3d5e8f1a264f5");
    static inline const QString kWholeAuction = QStringLiteral("dc5f329f6a6e2c0b9d41a7e3f58c2b10d9e7a4c6");
};
} // namespace

// A cell cut to its column, or an id the model shortened, has its whole text
// in a tooltip over it where the pointer rests and where the keys move; a
// whole cell has none.
TEST(VeskTableTest, ACutCellShowsItsWholeTextInATooltipUnderThePointerAndTheKeys) {
    struct Case {
        const char *name;
        int column;
        std::optional<QString> whole;
    };
    const Case cases[] = {
        {"a value cut to its column", 0, CutCellsModel::kLongName},
        {"an id the model shortened", 1, CutCellsModel::kWholeId},
        {"a whole value", 2, std::nullopt},
        {"an id the model shortened its own way, cut again", 3, CutCellsModel::kWholeAuction},
    };
    FakeClock clock;
    for (const bool byKeys : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byKeys ? " by the keys" : " by the pointer"));
            auto window = keyboardWindow(360, 200);
            CutCellsModel model;
            VeskTableOptions options;
            options.fitToView = true;
            auto *table = new VeskTable(&model, options);
            (new QVBoxLayout(window.get()))->addWidget(table);
            QCoreApplication::processEvents();
            EXPECT_EQ(table->cellToolTip(0, c.column), c.whole);
            if (byKeys) {
                focusOn(table, Qt::BacktabFocusReason);
                for (int i = 0; i <= c.column; ++i) pressKey(Qt::Key_Right);
                ASSERT_EQ(table->currentColumn(), c.column);
            } else {
                QMouseEvent move(QEvent::MouseMove, table->cellRect(0, c.column).center(),
                                 table->viewport()->mapToGlobal(table->cellRect(0, c.column).center()), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(table->viewport(), &move);
            }
            clock.advance(400);
            QStringList shown;
            for (VeskTooltip *t : table->viewport()->findChildren<VeskTooltip *>())
                if (t->isShown()) shown << t->message();
            EXPECT_EQ(shown, c.whole ? QStringList{*c.whole} : QStringList{});
        }
    }
}
