#include "tests/support/Polling.h"
#include "ui/shell/SidechainMainWindow.h"
#include "ui/widgets/core/QtPage.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The window tells when its first frame is painted (the start-up is timed
// by it) whatever paints first: the root itself, or an opaque page over the
// root that is painted without it. Later paints tell nothing more.
TEST(SidechainMainWindowTest, TellsItsFirstFrameWhateverPaintsIt) {
    const struct {
        const char *name;
        std::function<QWidget *()> root;
    } cases[] = {
        {"a plain root", [] { return new QLabel(QStringLiteral("root")); }},
        {"a root under an opaque page",
         [] {
             auto *root = new QWidget;
             auto *l = new QVBoxLayout(root);
             l->setContentsMargins(0, 0, 0, 0);
             l->addWidget(new QtPage(new QLabel(QStringLiteral("page"))));
             return root;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SidechainMainWindow window(QStringLiteral("Ridovuvi"));
        QSignalSpy painted(&window, &SidechainMainWindow::firstFramePainted);
        window.setRoot(c.root());
        window.show();
        EXPECT_TRUE(pollUntil([&] { return painted.count() > 0; }, 5000));
        window.root()->repaint();
        window.repaint();
        runEventLoopFor(20);
        EXPECT_EQ(painted.count(), 1);
    }
}

} // namespace
