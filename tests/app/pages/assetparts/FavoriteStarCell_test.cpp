// The asset tables' favourite star grows with the text size, as the kit's
// icons do, and its column with it; at 100 % it is the 14 px star asking for
// 40 px.
#include "app/pages/assetexplorer/AssetExplorerTableModel.h"
#include "app/pages/assetparts/FavoriteStarCell.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/widgets/containers/VeskTable.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The height of the orange drawn in `column` of the table's first row.
int starHeight(VeskTable &table) {
    const QRect cell = table.cellRect(0, 0).toAlignedRect();
    const QImage shot = table.viewport()->grab(cell).toImage();
    int top = shot.height(), bottom = -1;
    const QColor orange = QColor::fromRgba(kFavoriteStarColor);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (qAbs(c.red() - orange.red()) < 40 && qAbs(c.green() - orange.green()) < 40 &&
                qAbs(c.blue() - orange.blue()) < 40) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    return bottom - top + 1;
}

} // namespace

TEST(FavoriteStarCellTest, TheStarAndItsColumnGrowWithTheTextSize) {
    KitTestLook look(VeskThemeStyle::vesk);
    AssetExplorerTableModel model({.isFavorite = [](const QString &) { return true; }});
    VelmoraEntry gold;
    gold.sequenceId = 1;
    gold.hash = QStringLiteral("a1b2c3");
    gold.plaintextName = QStringLiteral("Gold");
    model.setRows({gold});
    VeskTable table(&model);
    table.resize(900, 300);
    table.show();
    QCoreApplication::processEvents();

    QList<int> heights;
    for (const qreal scale : {1.0, 2.0, 1.0}) {
        VeskTheme::application().setTextScale(scale);
        QCoreApplication::processEvents();
        // Under its empty header the column is never narrower than the table's 60.
        EXPECT_EQ(table.columnWidths().value(0), qMax<qreal>(60, kFavoriteColumnWidth * scale)) << scale;
        heights.append(starHeight(table));
    }
    VeskTheme::application().setTextScale(1.0);
    ASSERT_GT(heights[0], 6) << "the star is drawn";
    EXPECT_LE(heights[0], int(kFavoriteStarSide));
    EXPECT_GE(heights[1], 2 * heights[0] - 2) << "twice as tall at 200 %";
    EXPECT_LE(heights[1], 2 * int(kFavoriteStarSide));
    EXPECT_EQ(heights[2], heights[0]) << "back at 100 %";
}
