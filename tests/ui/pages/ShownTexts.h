#pragma once

#include "tests/support/Polling.h"
#include "ui/shell/nav/QtTab.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskTabItem.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

// A text a window shows, with the rectangle its widget takes in the window's
// coordinates.
struct ShownText {
    QString text;
    QRect rect;
    QPointer<QWidget> widget;
};

// What one widget itself shows as text (not its children's).
inline QStringList ownShownTexts(QWidget *w) {
    QStringList out;
    if (auto *v = qobject_cast<VeskTextView *>(w)) out << v->text();
    else if (auto *l = qobject_cast<QLabel *>(w)) out << l->text();
    else if (auto *e = qobject_cast<QLineEdit *>(w)) out << e->text();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) out << p->toPlainText();
    else if (auto *b = qobject_cast<QAbstractButton *>(w)) out << b->text();
    else if (auto *k = qobject_cast<VeskButton *>(w)) out << k->label();
    // Entries that paint their own label: the top bar's tabs, in-page tabs, menu entries.
    else if (qobject_cast<QtTab *>(w) || qobject_cast<VeskTabItem *>(w) || qobject_cast<VeskMenuItem *>(w))
        out << dynamic_cast<VeskAccessibleSource *>(w)->accessibleText();
    // A painted control's chosen entry or value (a dropdown's choice).
    if (auto *source = dynamic_cast<VeskAccessibleSource *>(w)) out << source->accessibleValueText();
    out.removeAll(QString());
    return out;
}

// Texts a window shows: those of its visible widgets (not of windows of their
// own among its children).
inline QList<ShownText> shownTextsIn(QWidget *window) {
    QList<ShownText> out;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        if (!w->isVisible() || w->window() != window) continue;
        const QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
        for (const QString &text : ownShownTexts(w)) out.append({text, rect, w});
    }
    return out;
}

// Each of `texts` shows in `window` (waited for: a page just rebuilt shows its
// new parts on a later turn of the loop), whole inside the window's edges.
inline void expectShownInside(QWidget *window, const QStringList &texts) {
    QList<ShownText> shown;
    pollUntil([&] {
        shown = shownTextsIn(window);
        return std::all_of(texts.begin(), texts.end(), [&](const QString &text) {
            return std::any_of(shown.begin(), shown.end(), [&](const ShownText &t) { return t.text == text; });
        });
    });
    for (const QString &text : texts) {
        const auto at = std::find_if(shown.begin(), shown.end(), [&](const ShownText &t) { return t.text == text; });
        if (at == shown.end()) {
            ADD_FAILURE() << text.toStdString() << " does not show";
            continue;
        }
        EXPECT_TRUE(window->rect().contains(at->rect)) << text.toStdString() << " is cut at the window's edge";
    }
}
