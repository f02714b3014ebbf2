// The press audit itself, on small windows of labelled fields and a button
// in a short scroll view, after the person typed in a field: a view that
// brings the pressed control into view under the pointer is found, and the
// kit's view, which leaves it where it was pressed, is not.
#include "tests/app/legibility/PressAudit.h"

#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Five labelled fields and a button in a view shorter than they are, the
// last field and the button cut by the view's foot.
std::unique_ptr<QWidget> formIn(QScrollArea *view, bool kit) {
    auto window = std::make_unique<QWidget>();
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    for (int i = 0; i < 5; ++i) {
        if (kit) {
            VeskTextFieldOptions o;
            o.label = QStringLiteral("Field %1").arg(i + 1);
            col->addWidget(new VeskTextField(o));
        } else {
            col->addWidget(new QLineEdit);
        }
    }
    col->addWidget(new VeskButton(QStringLiteral("Create"), VeskButton::sync([] {})));
    view->setWidgetResizable(true);
    view->setWidget(content);
    auto *outer = new QVBoxLayout(window.get());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(view);
    return window;
}

TEST(PressAuditTest, APressThatScrollsItsTargetIsReported) {
    struct Case {
        const char *name;
        bool kit;
        bool followsFocus; // a view that scrolls to whatever takes the focus
        bool moves;
    };
    const Case cases[] = {
        {"the kit's view of labelled fields", true, false, false},
        {"a view that follows the focus", false, true, true},
        {"a view that stays", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *view = c.kit ? new VeskScrollArea : new QScrollArea;
        std::unique_ptr<QWidget> window = formIn(view, c.kit);
        window->resize(320, 150);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QPointer<QScrollArea> area(view);
        QMetaObject::Connection follow;
        if (c.followsFocus)
            follow = QObject::connect(qApp, &QApplication::focusChanged, view, [area](QWidget *, QWidget *now) {
                if (area && now && area->widget()->isAncestorOf(now)) area->ensureWidgetVisible(now, 8, 8);
            });
        // From the first field, as a person who typed there moves on.
        QWidget *first = view->widget()->findChild<QLineEdit *>();
        first->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(first, QStringLiteral("12"));
        const QList<PressAudit::Finding> found = PressAudit::pressesThatMove(window.get());
        QStringList lines;
        for (const auto &f : found) lines << f.line();
        EXPECT_EQ(!found.isEmpty(), c.moves) << lines.join(QLatin1Char('\n')).toStdString();
        QObject::disconnect(follow);
    }
}

} // namespace
