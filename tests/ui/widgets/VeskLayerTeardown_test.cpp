// Dialogs and menu layers that go away while the focus is inside them. Deleting
// a focused control moves the application's focus, and the layer that follows
// the focus must no longer hear it by then: under the sanitizers a call into the
// half-destroyed layer stops the test.
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuEntity.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogSeam.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

VeskButton *teardownButton(const QString &label) {
    auto *b = new VeskButton(label, VeskButton::sync([] {}));
    b->setObjectName(label);
    return b;
}

// A dialog's content: a field to type in and a button.
QWidget *sendForm() {
    auto *content = new QWidget;
    auto *l = new QVBoxLayout(content);
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("amount"));
    l->addWidget(field);
    l->addWidget(teardownButton("send"));
    return content;
}

// A shown window with the control that opens a layer, focused, and one beside it.
class LayerTeardown : public ::testing::Test {
protected:
    void SetUp() override {
        VeskDialogSeam::reset();
        window = keyboardWindow(800, 600);
        auto *l = new QVBoxLayout(window.get());
        opener = teardownButton("opener");
        l->addWidget(opener);
        l->addWidget(teardownButton("behind"));
        focusOn(opener);
    }
    void TearDown() override {
        window.reset();
        flushDeletes();
    }
    std::unique_ptr<QWidget> window;
    QWidget *opener = nullptr;
};

// The page behind was rebuilt while the dialog was open: its opener is gone,
// so the focus stays on the dialog's field until the dialog is destroyed.
TEST_F(LayerTeardown, ADialogClosedWhileOneOfItsControlsHasTheFocusEndsCleanly) {
    bool ended = false;
    auto watch = [&ended](QCoro::Task<QVariant> task) -> QCoro::Task<void> {
        co_await std::move(task);
        ended = true;
    };
    QCoro::Task<void> running = watch(VeskDialogRoute::open(window.get(), QStringLiteral("Send"), sendForm, {}));
    QCoreApplication::processEvents();
    const QList<VeskDialogRoute *> open = VeskDialogRoute::openIn(window.get());
    ASSERT_EQ(open.size(), 1);
    VeskDialogRoute *route = open.first();
    auto *field = route->findChild<QLineEdit *>(QStringLiteral("amount"));
    ASSERT_TRUE(field);
    field->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), field);

    delete opener;
    QPointer<VeskDialogRoute> gone = route;
    route->close();
    flushDeletes();
    EXPECT_FALSE(gone);
    EXPECT_TRUE(ended) << "whoever opened it goes on";
}

// The layer itself holds the focus while its menu is open.
TEST_F(LayerTeardown, AMenuLayerDeletedWithItsMenuOpenEndsCleanly) {
    bool ended = false;
    auto watch = [&ended](QCoro::Task<void> task) -> QCoro::Task<void> {
        co_await std::move(task);
        ended = true;
    };
    auto *menu =
        new VeskMenu(QList<VeskMenuEntity *>{VeskMenuItem::text("Copy", [] {}), VeskMenuItem::text("Paste", [] {})});
    QCoro::Task<void> running = watch(showVeskMenu(window.get(), menu, window->mapToGlobal(QPoint(20, 20))));
    QCoreApplication::processEvents();
    VeskMenuLayer *layer = VeskMenuLayer::openIn(window.get());
    ASSERT_TRUE(layer);
    ASSERT_TRUE(layer->hasFocus()) << "the open menu holds the keys";

    delete layer;
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended) << "whoever opened it goes on";
}

} // namespace
