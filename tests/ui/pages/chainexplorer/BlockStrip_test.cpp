// The block strip's cards at every text size and font: each amount stays on
// one line of its card, also where a smaller value is drawn wider; and the
// blocks in view that a new block drops come back into view whatever comes
// between the drop, the strip's refresh and the answer that brings them back.
#include "ui/pages/chainexplorer/BlockStrip.h"
#include "ui/pages/chainexplorer/ExplorerModel.h"
#include "ui/theme/VeskFonts.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>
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

// A chain's blocks as the explorer's model holds them: the newest first, a
// new block drops the older ones, a load appends the next ones below.
class ChainBlocks : public ExplorerBlockSource {
public:
    void show(quint32 top, quint32 bottom) {
        blocks_.clear();
        append(top, bottom);
    }
    void append(quint32 top, quint32 bottom) {
        for (qint64 h = top; h >= qint64(bottom); --h) {
            Block b;
            b.set_height(quint32(h));
            b.set_value_known(true);
            b.set_value_sats(5'000'000'000);
            b.set_tx_count(1);
            blocks_.append(b);
        }
    }
    quint32 lowest() const { return blocks_.back().height(); }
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

// What comes between a new block that drops the blocks in view and the
// page's refresh that lays out the ones brought back.
enum class Between {
    nothing,
    answerWithinTheAsk, // the transport answers within the call that asks
    resizeBeforeTheRefresh,
    themeBeforeTheRefresh,
};

class BlockStripPlaceTest : public BlockStripTest, public ::testing::WithParamInterface<Between> {
protected:
    void SetUp() override {
        BlockStripTest::SetUp();
        blocks.show(100, 51);
        BlockStrip::Actions actions;
        actions.nearEnd = [this] {
            ++asks;
            // One load at a time, as the model's.
            if (!answerAtOnce || loading) return;
            loading = true;
            loadNow();
        };
        strip = std::make_unique<BlockStrip>(blocks, actions);
        strip->resize(854, 200);
        strip->show();
        QCoreApplication::processEvents();
        strip->refresh();
    }
    void loadNow() {
        const quint32 below = blocks.lowest() - 1;
        blocks.append(below, below - 19);
        loading = false;
    }
    int pitch() const { return strip->cardWidth() + BlockStrip::kGap; }
    int cardOf(const QString &title) const {
        for (int i = 0; i < strip->cardCount(); ++i)
            if (strip->cardText(i).title == title) return i;
        return -1;
    }
    bool inView(const QString &title) const {
        const int i = cardOf(title);
        return i >= 0 && strip->viewport()->rect().contains(strip->cardRect(i));
    }
    QString leftTitle() const {
        const int i = strip->cardAt(QPoint(1, 10));
        return i < 0 ? QStringLiteral("the gap between two cards") : strip->cardText(i).title;
    }
    // Block 75 at the view's left edge, then a new block that drops it.
    void dropTheBlocksInView() {
        strip->scrollTo(cardOf("75") * pitch());
        ASSERT_EQ(leftTitle().toStdString(), "75");
        asks = 0;
        blocks.show(101, 92);
    }

    ChainBlocks blocks;
    std::unique_ptr<BlockStrip> strip;
    int asks = 0;
    bool answerAtOnce = false;
    bool loading = false;
};

TEST_P(BlockStripPlaceTest, TheDroppedBlocksInViewComeBackIntoView) {
    answerAtOnce = GetParam() == Between::answerWithinTheAsk;
    dropTheBlocksInView();
    if (GetParam() == Between::resizeBeforeTheRefresh) strip->resize(strip->width() + 40, strip->height());
    if (GetParam() == Between::themeBeforeTheRefresh) {
        VeskTheme::application().setTextScale(1.25);
        QCoreApplication::processEvents();
    }
    strip->refresh();
    ASSERT_GE(asks, 1) << "the dropped blocks are not asked for again";
    if (!answerAtOnce) loadNow();
    // The page lays out what came back.
    strip->refresh();
    EXPECT_TRUE(inView("75")) << "the strip jumped away from the blocks in view to " << leftTitle().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Orders, BlockStripPlaceTest,
                         ::testing::Values(Between::nothing, Between::answerWithinTheAsk,
                                           Between::resizeBeforeTheRefresh, Between::themeBeforeTheRefresh),
                         [](const auto &info) {
                             switch (info.param) {
                             case Between::nothing: return "nothing";
                             case Between::answerWithinTheAsk: return "answerWithinTheAsk";
                             case Between::resizeBeforeTheRefresh: return "resizeBeforeTheRefresh";
                             case Between::themeBeforeTheRefresh: return "themeBeforeTheRefresh";
                             }
                             return "";
                         });

// While the dropped blocks are asked for, the person moves the strip: by the
// keyboard, the scroll bar's track or the wheel. The blocks brought back then
// leave the strip where the person put it.
TEST_F(BlockStripPlaceTest, APersonsScrollWhileTheDroppedBlocksComeBackKeepsItsPlace) {
    const std::vector<std::pair<const char *, std::function<void()>>> moves = {
        {"Home",
         [&] {
             strip->setFocus();
             QTest::keyClick(strip.get(), Qt::Key_Home);
         }},
        {"a click on the bar's track",
         [&] {
             QScrollBar *bar = strip->horizontalScrollBar();
             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, bar->height() / 2));
         }},
        {"the wheel",
         [&] {
             QWheelEvent wheel(QPointF(10, 10), strip->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                               QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(strip->viewport(), &wheel);
         }},
    };
    for (const auto &[name, move] : moves) {
        SCOPED_TRACE(name);
        blocks.show(100, 51);
        strip->refresh();
        dropTheBlocksInView();
        strip->refresh();
        ASSERT_GE(asks, 1);
        move();
        const int moved = strip->scrollValue();
        ASSERT_LT(moved, strip->scrollMaximum()) << "the move did not move the strip";
        const std::string left = leftTitle().toStdString();
        loadNow();
        strip->refresh();
        EXPECT_EQ(strip->scrollValue(), moved);
        EXPECT_EQ(leftTitle().toStdString(), left);
    }
}

} // namespace
