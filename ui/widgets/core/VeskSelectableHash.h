#pragma once

#include <QPlainTextEdit>

class VeskThemeWatcher;

// A hash or id the user can select and copy, in the same 13 px face as
// VeskSelectableText. It has no spaces to wrap at, so where its row is
// narrower than it, it breaks between any two characters instead of pushing
// the page wider than the window; what is selected and copied is the value
// itself, with no break in it. Read-only, no frame, no scroll bars; Tab
// passes on. A screen reader hears its name (the row's title) and its text.
// Reached with Tab it selects the whole value, ready for Ctrl+C (and left
// with Tab it lets go of that selection); set in a VeskFocusFrame, it shows
// the kit's focus ring.
class VeskSelectableHash : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit VeskSelectableHash(const QString &text, QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text);

    // As wide as the value on one line; as tall as its lines at a width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyLook();
    VeskThemeWatcher *watcher_;
};
