// The block strip's cards at every text size and font: each amount stays on
// one line of its card, also where a smaller value is drawn wider.
#include "ui/pages/chainexplorer/BlockStrip.h"
#include "ui/pages/chainexplorer/ExplorerModel.h"
#include "ui/theme/VeskFonts.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskText.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace explorer::v1;

class FixedBlocks : public ExplorerBlockSource {
public:
    explicit FixedBlocks(const QList<qint64> &values) {
        quint32 height = 100;
        for (qint64 v : values) {
            Block b;
            b.set_height(height--);
            b.set_value_known(true);
            b.set_value_sats(v);
            b.set_tx_count(1);
            blocks_.append(b);
        }
    }
    int blockCount() const override { return int(blocks_.size()); }
    const Block &blockAt(int index) const override { return blocks_[index]; }
    Mempool mempool() const override { return {}; }

private:
    QList<Block> blocks_;
};

class BlockStripTest : public ::testing::Test {
protected:
    void SetUp() override { VeskFonts::load(); }
    void TearDown() override {
        VeskTheme::application().setData(saved_);
        VeskTheme::application().setTextScale(1.0);
    }
    VeskThemeData saved_ = VeskTheme::application().data();
};

TEST_F(BlockStripTest, EveryAmountStaysOnOneLineOfItsCard) {
    // The empty mempool's zero, and a smaller value ("0.9999,9999") of digits
    // wider than the largest's ("1.0000,0000").
    FixedBlocks blocks({100'000'000, 99'999'999, 11'111'111, 0});
    for (VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2}) {
        for (VeskFontValues font : {VeskFontValues::inter, VeskFontValues::ibmMono}) {
            const VeskThemeData look = VeskThemeData::lightTheme(veskArgb(0xFFF7931E), font, style);
            VeskTheme::application().setData(look);
            for (qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(toName(style), toName(font)).arg(scale).toStdString());
                VeskTheme::application().setTextScale(scale);
                QCoreApplication::processEvents();
                auto strip = std::make_unique<BlockStrip>(blocks, BlockStrip::Actions{});
                strip->refresh();
                VeskTextOptions bold;
                bold.bold = true;
                const QFontMetrics fm(VeskText::style(VeskText::Kind::primary20, bold).font(look, scale));
                const int room = strip->cardWidth() - 2 * 12;
                EXPECT_GE(strip->cardWidth(), BlockStrip::kCardWidth);
                for (int i = 0; i < strip->cardCount(); ++i) {
                    const QString amount = strip->cardText(i).amount;
                    const QRect laid = fm.boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextWordWrap, amount);
                    EXPECT_LT(laid.height(), fm.lineSpacing() * 3 / 2) << qPrintable(amount) << " in " << room << " px";
                }
            }
        }
    }
}

} // namespace
