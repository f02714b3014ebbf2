#pragma once

#include "ui/widgets/core/VeskTextView.h"

class QMenu;

// A kit text the user can select and copy like any read-only text: drag (or
// Shift+click) to select, double-click for a word, Ctrl+A and Ctrl+C, and a
// context menu with Copy and Select All. It lays out and paints as the kit
// text does, so a long run (a ciphertext) costs no more than shown. Meant for
// texts without a line limit. Takes the focus on a click, not from Tab.
class VeskSelectableTextView : public VeskTextView {
    Q_OBJECT
public:
    VeskSelectableTextView(const QString &text, const VeskTextStyle &style, QWidget *parent = nullptr);

    // A new text drops the selection; the same text keeps it.
    void setText(const QString &text);

    // The selection as offsets into text(), start <= end.
    int selectionStart() const { return qMin(anchor_, cursor_); }
    int selectionEnd() const { return qMax(anchor_, cursor_); }
    QString selectedText() const;
    void selectAll();
    // Places the selection on the kit's clipboard; nothing when none.
    void copy();
    // The offset in text() under a point of the widget.
    int offsetAt(const QPointF &point) const;
    // The menu the right button opens (Copy, Select All); the caller owns it.
    QMenu *createContextMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void select(int anchor, int cursor);

    int anchor_ = 0;
    int cursor_ = 0;
};
