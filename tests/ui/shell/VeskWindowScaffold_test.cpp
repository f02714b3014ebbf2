// A sub-window's title strip: the title's glyphs show whole in every look,
// at 100 % and 200 %, the bar of "| Ridovuvi" included.
#include "tests/support/ui/KitTestLook.h"
#include "ui/shell/VeskWindowScaffold.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QApplication>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The box of the pixels of `image` that differ from `fill` (or, with no
// fill, that are not transparent).
QRect inkOf(const QImage &image, std::optional<QRgb> fill) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (fill ? image.pixel(x, y) != *fill : qAlpha(image.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST(VeskWindowScaffoldTest, TheTitleShowsItsGlyphsWholeInEveryLookAndSize) {
    KitLookAndScaleKept kept;
    for (VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2})
        for (qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(toName(style).toStdString() + " " + std::to_string(int(scale * 100)));
            KitTestLook look(style, false);
            VeskTheme::application().setTextScale(scale);
            auto window = std::make_unique<VeskWindowScaffold>(QStringLiteral("Debug Window | Ridovuvi"), new QWidget);
            window->resize(900, 700);
            window->show();
            QCoreApplication::processEvents();
            auto *title = window->findChild<VeskTextView *>(QStringLiteral("windowTitleText"));
            QWidget *strip = window->findChild<QWidget *>(QStringLiteral("windowTitleStrip"));
            ASSERT_TRUE(title && strip);
            const QImage shown = strip->grab().toImage();
            const QRect ink = inkOf(shown, shown.pixel(1, 1));
            // The same text drawn with nothing to cut it.
            QImage free(title->width() + 200, 4 * title->height() + 40, QImage::Format_ARGB32);
            free.fill(Qt::transparent);
            {
                QPainter p(&free);
                p.setFont(title->currentFont());
                p.setPen(Qt::black);
                p.drawText(QPoint(100, 2 * title->height() + 20), title->text());
            }
            const QRect whole = inkOf(free, std::nullopt);
            EXPECT_GE(ink.height(), whole.height())
                << "the title's glyphs are cut by " << whole.height() - ink.height() << " px";
            EXPECT_GE(ink.width() + 1, whole.width());
        }
}

} // namespace
