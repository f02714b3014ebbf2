// The flow layout's runs, and that it works its sizes out once until
// something in it changes (the page's layout asks for them many times in one
// pass).
#include "ui/widgets/containers/VeskFlowLayout.h"

#include <QSpacerItem>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A fixed-size item that counts how often its size is asked.
class CountedItem : public QSpacerItem {
public:
    CountedItem(int w, int h, int *asked) : QSpacerItem(w, h, QSizePolicy::Fixed, QSizePolicy::Fixed), asked_(asked) {}
    QSize sizeHint() const override {
        ++*asked_;
        return QSpacerItem::sizeHint();
    }

private:
    int *asked_;
};

} // namespace

TEST(VeskFlowLayoutTest, RunsWrapAndTheSizesAreWorkedOutOnceUntilTheLayoutChanges) {
    QWidget host;
    auto *flow = new VeskFlowLayout(10, 4, &host);
    flow->setContentsMargins(0, 0, 0, 0);
    int asked = 0;
    for (int h : {20, 30, 10}) flow->addItem(new CountedItem(50, h, &asked));

    // One run of 50 + 10 + 50 + 10 + 50; at 120 wide two runs, 30 + 4 + 10.
    EXPECT_EQ(flow->sizeHint(), QSize(170, 30));
    EXPECT_EQ(flow->heightForWidth(120), 44);
    const int once = asked;
    EXPECT_EQ(flow->sizeHint(), QSize(170, 30));
    EXPECT_EQ(flow->heightForWidth(120), 44);
    EXPECT_EQ(asked, once) << "asked again with nothing changed";

    // Each change is seen at the next question.
    const struct {
        const char *change;
        std::function<void()> apply;
        QSize hint;
        int heightAt120;
    } cases[] = {
        {"an item added", [&] { flow->addItem(new CountedItem(20, 40, &asked)); }, QSize(200, 40), 74},
        {"an item taken", [&] { delete flow->takeAt(3); }, QSize(170, 30), 44},
        {"the spacing", [&] { flow->setSpacing(0); }, QSize(150, 30), 44},
        {"the margins", [&] { flow->setContentsMargins(1, 2, 3, 4); }, QSize(154, 36), 50},
        {"invalidated", [&] { flow->invalidate(); }, QSize(154, 36), 50},
    };
    for (const auto &c : cases) {
        const int before = asked;
        c.apply();
        EXPECT_EQ(flow->sizeHint(), c.hint) << c.change;
        EXPECT_EQ(flow->heightForWidth(120), c.heightAt120) << c.change;
        EXPECT_GT(asked, before) << c.change;
    }
}
