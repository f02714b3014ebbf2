/*
 * Checks how layout widgets place and paint their parts: the gaps a flex puts around its children,
 * a separator's height under two looks, a page's bar and body offset, and whether repainting a
 * page also paints the widget beneath it. The tests build real widgets and read back layout items,
 * geometry or paint counts. Where positions are measured, the widget is shown and events are
 * processed first, because a layout is not applied until then. The separator test changes the look
 * around one living widget, while the scaffold test builds a new page under each look.
 */
#include "tests/support/ui/KitTestLook.h"
#include "ui/widgets/core/QtPage.h"
#include "ui/widgets/core/VeskAppBar.h"
#include "ui/widgets/core/VeskColumn.h"
#include "ui/widgets/core/VeskPage.h"
#include "ui/widgets/core/VeskRow.h"
#include "ui/widgets/core/VeskScaffold.h"
#include "ui/widgets/core/VeskSeparator.h"

#include <QLabel>
#include <QLayout>
#include <QPaintEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// The gaps and children of a flex, in order: "gap 8", "child".
QStringList shape(QWidget *flex) {
    QStringList out;
    QLayout *l = flex->layout();
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem *item = l->itemAt(i);
        // A spacer counts as a gap only if it has a size and does not expand, so stretches and
        // zero-size spacers stay out of the list. The larger side is the gap, which lets one
        // helper read both rows and columns.
        if (item->widget()) out << "child";
        else if (item->spacerItem() &&
                 item->spacerItem()->sizeHint().width() + item->spacerItem()->sizeHint().height() > 0 &&
                 item->expandingDirections() == Qt::Orientations())
            out << QStringLiteral("gap %1").arg(qMax(item->sizeHint().width(), item->sizeHint().height()));
    }
    return out;
}

TEST(VeskFlexTest, GapsBetweenAndAroundChildren) {
    VeskFlexOptions trailing;
    trailing.spacing = 8;
    trailing.trailingSpacing = true;
    // With no children, even the requested trailing gap is left out.
    EXPECT_TRUE(shape(new VeskColumn({}, trailing)).isEmpty());
    EXPECT_EQ(shape(new VeskColumn({new QLabel("a")}, trailing)), (QStringList{"child", "gap 8"}));
    VeskFlexOptions around = trailing;
    around.leadingSpacing = true;
    EXPECT_EQ(shape(new VeskRow({new QLabel("a"), new QLabel("b")}, around)),
              (QStringList{"gap 8", "child", "gap 8", "child", "gap 8"}));
}

TEST(VeskSeparatorTest, TheBevelledLookEtchesTwoPixels) {
    // Built before either look is set, so the two heights show that a living separator follows a
    // look change.
    VeskSeparator line(&VeskColor::error);
    {
        KitTestLook look(VeskThemeStyle::win95);
        EXPECT_TRUE(line.isEtched());
        EXPECT_EQ(line.height(), 2);
    }
    {
        KitTestLook look(VeskThemeStyle::vesk);
        EXPECT_FALSE(line.isEtched());
        EXPECT_EQ(line.height(), 1);
    }
}

TEST(VeskPageTest, NoTitleNoBarAndTheBodyStarts16Down) {
    auto *body = new QLabel("body");
    VeskPage page(nullptr, body);
    page.resize(400, 300);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.appBar());
    EXPECT_EQ(body->mapTo(&page, QPoint(0, 0)).y(), 16);
    // The callback as third argument is what brings the back button; the page below is built
    // without one and has a bar but no button.
    VeskPage titled(new QLabel("Explorer"), new QLabel("b"), [] {});
    ASSERT_TRUE(titled.appBar());
    EXPECT_EQ(titled.appBar()->height(), VeskAppBar::kHeight);
    EXPECT_TRUE(static_cast<VeskAppBar *>(titled.appBar())->backButton());
    VeskPage first(new QLabel("Home"), new QLabel("b"));
    EXPECT_FALSE(static_cast<VeskAppBar *>(first.appBar())->backButton());
    auto *tabBody = new QLabel("tab");
    QtPage tab(tabBody);
    tab.resize(300, 200);
    tab.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(tabBody->mapTo(&tab, QPoint(0, 0)), QPoint(12, 12));
}
// What lies under a page is not painted with it when the page's scaffold
// fills itself with an opaque colour: a page repainted costs only the page.
// On a colour the page shows through, what lies under it is painted first.
TEST(VeskScaffoldTest, AnOpaqueScaffoldSparesWhatLiesUnderIt) {
    class Under : public QWidget {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent *) override { ++paints; }
    };
    struct Case {
        const char *name;
        std::function<QWidget *()> make;
        bool opaque;
    };
    const std::vector<Case> cases = {
        {"tab page", [] { return new QtPage(new QLabel("tab")); }, true},
        {"titled page", [] { return new VeskPage(new QLabel("Explorer"), new QLabel("b")); }, true},
        {"scaffold on the background", [] { return new VeskScaffold(new QLabel("b")); }, true},
        {"scaffold on the shadow's colour", [] { return new VeskScaffold(new QLabel("b"), &VeskColor::shadow); },
         false},
    };
    for (VeskThemeStyle style : {VeskThemeStyle::vesk, VeskThemeStyle::win95})
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " " << int(style));
            KitTestLook look(style);
            Under under;
            auto *l = new QVBoxLayout(&under);
            l->setContentsMargins(0, 0, 0, 0);
            QWidget *page = c.make();
            // The layout makes the page a child of under, so it is deleted with it at the end of
            // each round.
            l->addWidget(page);
            under.resize(400, 300);
            under.show();
            QCoreApplication::processEvents();
            // Showing the window has already painted under, so the count restarts here to measure
            // the repaint alone.
            under.paints = 0;
            page->repaint();
            // This fails both ways: an opaque page must cause no paint below it, and the
            // see-through one must cause at least one.
            EXPECT_EQ(under.paints == 0, c.opaque);
        }
}

} // namespace
