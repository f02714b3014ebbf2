// The kit gallery used with the keyboard alone: Tab reaches every control once,
// in the order a person reads the window, and the control's keys do what a
// click on it does.
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/gallery/GalleryParts.h"
#include "ui/gallery/GalleryWindow.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCollapsible.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskDropdownBase.h"
#include "ui/widgets/inputs/VeskSlider.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Walks the gallery window with Tab presses, then runs the controls it met by their own keys. The
// walk is checked against a separately gathered list of focusable widgets and against the reading
// order on screen. For the second part, a table of effects picks the keys for a control, and a
// snapshot taken before and after each key shows whether anything noticeable changed. The
// clipboard is held in memory and is part of that snapshot, so a copy counts as a change. It must
// be installed before the window is built and removed before it goes out of scope.
class MemoryClipboard : public VeskClipboard {
public:
    void setText(const QString &text) override { held = text; }
    std::optional<QString> text() override { return held; }
    std::optional<QString> held;
};

// What a person could notice of a control and the window around it.
struct Observed {
    QString lastAction;
    QString name, value, description;
    bool checked = false, expanded = false;
    // Stays at -1 for a control that is not a VeskSegments, so it never makes two snapshots of
    // such a control differ.
    int segment = -1;
    bool menuOpen = false;
    std::optional<QString> clipboard;
    QString typed;
    // The defaulted comparison covers every member, so a field added here joins the before and
    // after check by itself, provided observe() fills it.
    bool operator==(const Observed &) const = default;
};

// The window must contain the text view named galleryLastAction, as its text is read without a
// check. The other parts are optional: a field that does not apply to the control keeps its
// default.
Observed observe(QWidget *window, QWidget *w, const MemoryClipboard &clipboard) {
    Observed o;
    o.lastAction = window->findChild<VeskTextView *>(QStringLiteral("galleryLastAction"))->text();
    if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w)) {
        o.name = i->text(QAccessible::Name);
        o.value = i->text(QAccessible::Value);
        o.description = i->text(QAccessible::Description);
        o.checked = i->state().checked;
        o.expanded = i->state().expanded;
    }
    if (auto *s = qobject_cast<VeskSegments *>(w)) o.segment = s->selectedIndex();
    // Looks at the whole window, not just the control, because an open menu is a layer in the
    // window.
    o.menuOpen = VeskMenuLayer::openIn(window) != nullptr;
    o.clipboard = clipboard.held;
    if (auto *line = qobject_cast<QLineEdit *>(w)) o.typed = line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) o.typed = plain->toPlainText();
    return o;
}

std::string describe(QWidget *w) {
    QString name = w->accessibleName();
    // Many controls may have no accessible name set on the widget itself; the accessibility
    // interface can still supply one for the failure message.
    if (auto *i = QAccessible::queryAccessibleInterface(w); i && name.isEmpty()) name = i->text(QAccessible::Name);
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QLatin1String(w->metaObject()->className()), name, w->objectName())
        .toStdString();
}

// The column of the gallery a control sits in, and its box in the window.
int columnOf(QWidget *window, QWidget *w) {
    const int x = w->mapTo(window, QPoint(0, 0)).x();
    // Only the left edge decides. In a window 1720 wide, x = 573 gives 1719 / 1720 = 0 and x = 574
    // gives 1722 / 1720 = 1, so integer division splits the width into columns 0, 1 and 2.
    return x * 3 / window->width();
}

// Whether `b` comes after `a` as the window reads: down a column, and from
// left to right along a line.
bool readsAfter(QWidget *window, QWidget *a, QWidget *b) {
    // Different columns settle the order alone: a control at the top of column 1 comes after one
    // at the bottom of column 0.
    if (columnOf(window, a) != columnOf(window, b)) return columnOf(window, b) > columnOf(window, a);
    const QRect ra(a->mapTo(window, QPoint(0, 0)), a->size());
    const QRect rb(b->mapTo(window, QPoint(0, 0)), b->size());
    // Two boxes share a line when their heights overlap, even if their tops differ: rows 10 to 29
    // and 20 to 39 do, since 20 < 29 and 10 < 39. Boxes of unequal height set side by side are
    // therefore ordered by their left edges.
    const bool sameLine = rb.top() < ra.bottom() && ra.top() < rb.bottom();
    if (sameLine) return rb.left() >= ra.left();
    return rb.center().y() > ra.center().y();
}

// The keys that run each kind of control and what they must do.
struct Effect {
    const char *kind;
    std::function<bool(QWidget *)> is;
    // Each key is pressed in turn and judged on its own, with a fresh snapshot before it.
    QList<Qt::Key> keys;
    bool changes; // false: the keys must leave everything as it was
};

bool busyButton(QWidget *w) {
    auto *b = qobject_cast<VeskButton *>(w);
    return b && b->isLoading();
}
// Close buttons of dialog panels shown outside a dialog close nothing.
bool closeOutsideDialog(QWidget *w) {
    return w->objectName() == QLatin1String("dialogClose") || w->objectName() == QLatin1String("questionClose");
}
bool textSizeSlider(QWidget *w) { return w->accessibleName() == QLatin1String("Text size"); }

TEST(GalleryKeyboardTest, TabReachesEveryControlOnceInReadingOrderAndItsKeysRunIt) {
    KitTestLook look(VeskThemeStyle::vesk);
    MemoryClipboard clipboard;
    clipboard.held = QStringLiteral("text from another program");
    VeskClipboard::install(&clipboard);
    auto window = std::make_unique<GalleryWindow>(QString(), false);
    // heightForWidth() gives no positive value when the window's height does not depend on its
    // width; 2400 is used then.
    window->resize(1720, window->heightForWidth(1720) > 0 ? window->heightForWidth(1720) : 2400);
    window->show();
    QApplication::setActiveWindow(window.get());
    // Key presses follow the application's focus widget, which exists only while a window is
    // active, so the walk can't start before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QCoreApplication::processEvents();

    QList<QWidget *> stops;
    // Gathered from the widget tree and not from the focus chain, so that a control missing from
    // the chain is noticed. Widgets with a focus proxy are left out because the proxy takes the
    // focus for them.
    for (QWidget *w : window->findChildren<QWidget *>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) stops.append(w);
    // Without a lower limit, a gallery that came up nearly empty would pass the checks below.
    ASSERT_GE(stops.size(), 60);

    // The walk: Tab alone, from the first stop round to it again.
    QWidget *first = nullptr;
    // The focus chain is a ring that also holds widgets Tab skips. The search starts after the
    // window and ends at the first real stop, or back at the window if there is none.
    for (QWidget *w = window->nextInFocusChain(); w && w != window.get() && !first; w = w->nextInFocusChain())
        if (stops.contains(w)) first = w;
    ASSERT_TRUE(first);
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget *> walked{first};
    // The walk normally ends when the focus is back at the first stop. The limit ends it if the
    // focus gets caught in a loop that leaves the first stop out.
    for (int i = 0; i < 1000; ++i) {
        pressKey(Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        ASSERT_TRUE(now) << "the focus left the window after " << walked.size() << " stops";
        if (now == first) break;
        // Only repeats in a row are folded together. A control met again later is appended twice
        // and fails the count below.
        if (now != walked.last()) walked.append(now); // the table is two stops: its header, then its rows
    }
    for (QWidget *w : stops)
        EXPECT_EQ(walked.count(w), 1) << "reached " << walked.count(w) << " times: " << describe(w);
    // The loop above finds stops that were missed or repeated; equal sizes also rule out a walked
    // widget that is not in the list.
    EXPECT_EQ(walked.size(), stops.size());
    for (int i = 1; i < walked.size(); ++i)
        EXPECT_TRUE(readsAfter(window.get(), walked[i - 1], walked[i]))
            << describe(walked[i - 1]) << " then " << describe(walked[i]) << ": against the reading order";

    // The first match wins, so the order matters. A busy button is also a VeskButton and must be
    // caught before the general button entry, which expects a change. The last entry accepts
    // anything, so every control finds an effect.
    const Effect effects[] = {
        {"busy button", busyButton, {Qt::Key_Space, Qt::Key_Return}, false},
        {"dialog close button outside a dialog", closeOutsideDialog, {Qt::Key_Return}, false},
        {"text size slider without stores (snaps back)", textSizeSlider, {Qt::Key_Right}, false},
        {"button", [](QWidget *w) { return qobject_cast<VeskButton *>(w); }, {Qt::Key_Space, Qt::Key_Return}, true},
        {"check box, switch, toggle",
         [](QWidget *w) {
             auto *i = QAccessible::queryAccessibleInterface(w);
             return i && i->role() == QAccessible::CheckBox;
         },
         {Qt::Key_Space},
         true},
        {"slider", [](QWidget *w) { return qobject_cast<VeskSlider *>(w); }, {Qt::Key_Right}, true},
        {"dropdown", [](QWidget *w) { return qobject_cast<VeskDropdownBase *>(w); }, {Qt::Key_Down}, true},
        {"segments", [](QWidget *w) { return qobject_cast<VeskSegments *>(w); }, {Qt::Key_Right}, true},
        {"tab bar",
         [](QWidget *w) {
             auto *i = QAccessible::queryAccessibleInterface(w);
             return i && i->role() == QAccessible::PageTabList;
         },
         {Qt::Key_Right},
         true},
        {"section list",
         [](QWidget *w) {
             auto *i = QAccessible::queryAccessibleInterface(w);
             return i && i->role() == QAccessible::List;
         },
         {Qt::Key_Down},
         true},
        {"table header, then its rows",
         [](QWidget *w) { return qobject_cast<VeskTable *>(w); },
         {Qt::Key_Return},
         true},
        {"text field",
         [](QWidget *w) { return qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w); },
         {Qt::Key_1},
         true},
        {"stock button", [](QWidget *w) { return qobject_cast<QPushButton *>(w); }, {Qt::Key_Space}, true},
        {"tappable, tab, row, collapsible, icon box (anything else with Space and Enter)",
         [](QWidget *) { return true; },
         {Qt::Key_Return, Qt::Key_Space},
         true},
    };
    // Running a control may replace others (a settings section shows another
    // section's controls): those gone are skipped.
    QList<QPointer<QWidget>> toRun(walked.begin(), walked.end());
    for (const QPointer<QWidget> &guard : toRun) {
        if (!guard) continue;
        QWidget *w = guard.data();
        const Effect *e = nullptr;
        for (const Effect &candidate : effects)
            if (candidate.is(w)) {
                e = &candidate;
                break;
            }
        for (Qt::Key key : e->keys) {
            // The key before may have deleted the control, so the guard is checked again before
            // the next one.
            if (!guard) break;
            // Typing into a read-only line rightly changes nothing, so it is not held to the text
            // field's rule.
            if (auto *line = qobject_cast<QLineEdit *>(w); line && line->isReadOnly()) break;
            // The control run before, or the previous key, may have moved the focus. Setting it
            // ahead of the first snapshot also keeps what focusing itself changes out of the
            // comparison.
            w->setFocus(Qt::TabFocusReason);
            clipboard.held = QStringLiteral("text from another program"); // so a second copy shows too
            const Observed before = observe(window.get(), w, clipboard);
            pressKey(key);
            // Lets work the control has queued run first, so that its effect is in the second
            // snapshot.
            QCoreApplication::processEvents();
            const Observed after = observe(window.get(), w, clipboard);
            if (e->changes)
                EXPECT_FALSE(before == after) << e->kind << " " << describe(w) << ": key " << key << " did nothing";
            else EXPECT_TRUE(before == after) << e->kind << " " << describe(w) << ": key " << key << " did something";
            // An open menu would take the keys meant for the next control, so it is closed here,
            // and its deletion carried out before the focus is checked.
            if (after.menuOpen) {
                pressKey(Qt::Key_Escape);
                flushDeletes();
                EXPECT_EQ(QApplication::focusWidget(), w) << "the focus comes back from the menu of " << describe(w);
            }
            // The header and the rows are two stops inside one widget, so the general check above
            // covers only the header. The snapshot is taken again after Tab, to judge Enter on the
            // rows alone.
            if (auto *table = qobject_cast<VeskTable *>(w); table && table->headerHasKeys()) {
                pressKey(Qt::Key_Tab); // on to the rows, whose Enter taps the current row
                const Observed rows = observe(window.get(), w, clipboard);
                pressKey(Qt::Key_Return);
                EXPECT_FALSE(rows == observe(window.get(), w, clipboard)) << "Enter on the table's row did nothing";
            }
        }
    }
    // The installed clipboard is a local of this test, so the pointer to it must not outlive the
    // body.
    VeskClipboard::install(nullptr);
}
} // namespace
