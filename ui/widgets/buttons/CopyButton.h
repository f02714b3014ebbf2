#pragma once

#include "ui/widgets/buttons/VeskButton.h"

class Timer;

// Copies a text to the clipboard; shows a green check for 2 s afterwards. A
// failure shows "Could not copy: " and the error in a snackbar, never the
// text itself (it may be a secret).
class CopyButton : public VeskButton {
    Q_OBJECT
public:
    explicit CopyButton(const QString &copyText, QWidget *parent = nullptr);

    QString copyText() const { return copyText_; }
    // A new text clears the check at once.
    void setCopyText(const QString &text);
    bool isCopied() const { return copied_; }

private:
    void copy();
    void setCopied(bool copied);

    QString copyText_;
    bool copied_ = false;
    Timer *reset_;
};
