// The shade found for a colour on a fill is that colour's, on that fill, for
// that target, however many others were asked for before it.
#include "ui/theme/VeskContrast.h"

#include <gtest/gtest.h>

namespace {

TEST(VeskContrastShade, EachAskGetsItsOwnShadeWhateverCameBefore) {
    const QColor green(0x4C, 0xAF, 0x50), white(Qt::white), black(Qt::black), grey(0x80, 0x80, 0x80);
    struct Ask {
        const char *what;
        QColor colour;
        QColor fill;
        double target;
    };
    // In this order: each one follows an ask that differs from it in one thing only.
    QColor halfGreen = green;
    halfGreen.setAlphaF(0.5);
    const Ask asks[] = {
        {"green on white, text", green, white, VeskContrast::kText},
        {"the same for a large mark", green, white, VeskContrast::kLarge},
        {"half-transparent green on white, text", halfGreen, white, VeskContrast::kText},
        {"green on black, text", green, black, VeskContrast::kText},
        {"green on grey, text", green, grey, VeskContrast::kText},
        {"green on white, text, again", green, white, VeskContrast::kText},
        {"black on white: legible already", black, white, VeskContrast::kText},
    };
    for (const Ask &a : asks) {
        SCOPED_TRACE(a.what);
        const QColor shade = VeskContrast::nearestShade(a.colour, a.fill, a.target);
        EXPECT_EQ(shade.alpha(), a.colour.alpha());
        // The shade is picked opaque; a translucent colour keeps its opacity on it.
        const QColor opaque(shade.red(), shade.green(), shade.blue());
        EXPECT_GE(VeskContrast::ratio(opaque, a.fill), a.target);
        if (VeskContrast::ratio(a.colour, a.fill) >= a.target) EXPECT_EQ(shade, a.colour);
        // Nearest: one step less far from the colour would not reach the target.
        const double towards = shade.lightnessF() > a.colour.lightnessF() ? -0.004 : 0.004;
        if (shade != a.colour) {
            const QColor nearer = QColor::fromHslF(shade.hslHueF() < 0 ? 0 : shade.hslHueF(), shade.hslSaturationF(),
                                                   shade.lightnessF() + towards);
            EXPECT_LT(VeskContrast::ratio(nearer, a.fill), a.target);
        }
    }
}

// Luminance of colours with finer channels than 8 bits lies between that of
// their 8-bit neighbours.
TEST(VeskContrastShade, LuminanceOfWideChannelsLiesBetweenTheirNeighbours) {
    EXPECT_DOUBLE_EQ(VeskContrast::luminance(Qt::white), 1.0);
    EXPECT_DOUBLE_EQ(VeskContrast::luminance(Qt::black), 0.0);
    for (int v : {10, 128, 200}) {
        SCOPED_TRACE(v);
        const quint16 wide = quint16(v * 257 + 100);
        const double between = VeskContrast::luminance(QColor::fromRgba64(wide, wide, wide));
        EXPECT_GT(between, VeskContrast::luminance(QColor(v, v, v)));
        EXPECT_LT(between, VeskContrast::luminance(QColor(v + 1, v + 1, v + 1)));
    }
}

} // namespace
