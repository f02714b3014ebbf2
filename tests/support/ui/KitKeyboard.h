#pragma once

#include <QAccessible>
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <memory>

// A shown, active top-level window, so its widgets can take the keyboard focus.
inline std::unique_ptr<QWidget> keyboardWindow(int w = 800, int h = 600) {
    auto window = std::make_unique<QWidget>();
    window->resize(w, h);
    window->show();
    QApplication::setActiveWindow(window.get());
    (void)QTest::qWaitForWindowActive(window.get());
    return window;
}

// Gives `w` the focus once the widgets just added to a shown window are shown.
inline void focusOn(QWidget *w, Qt::FocusReason reason = Qt::TabFocusReason) {
    QCoreApplication::processEvents();
    w->setFocus(reason);
}

// Presses and releases a key on whatever has the focus now.
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget *target = QApplication::focusWidget();
    if (target) QTest::keyClick(target, key, modifiers);
}

// The names of what a screen reader passes between the window and `node`
// (neither counted): containers it would announce before `node`.
inline QStringList namedAncestors(QAccessibleInterface *node) {
    QStringList names;
    for (QAccessibleInterface *p = node ? node->parent() : nullptr; p; p = p->parent()) {
        if (auto *w = qobject_cast<QWidget *>(p->object()); !w || w->isWindow()) break;
        if (!p->text(QAccessible::Name).isEmpty()) names << p->text(QAccessible::Name);
    }
    return names;
}
