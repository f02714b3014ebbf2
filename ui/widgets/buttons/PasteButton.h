#pragma once

#include "ui/widgets/buttons/VeskButton.h"

// Pastes the clipboard's text into whatever `onPaste` does with it; an empty
// clipboard does nothing, an unreadable one shows "Error accessing clipboard".
class PasteButton : public VeskButton {
    Q_OBJECT
public:
    explicit PasteButton(std::function<void(const QString &)> onPaste, QWidget *parent = nullptr);

private:
    void paste();
    std::function<void(const QString &)> onPaste_;
};
