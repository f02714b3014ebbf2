#pragma once

#include <QString>
#include <optional>

// The clipboard the kit's copy and paste controls use. Tests install one that
// fails or records; the default is the desktop's.
class VeskClipboard {
public:
    virtual ~VeskClipboard() = default;
    // Throws when the text could not be placed.
    virtual void setText(const QString &text);
    // The clipboard's text, none when it holds no text; throws when unreadable.
    virtual std::optional<QString> text();

    static VeskClipboard &instance();
    // Installs a clipboard (tests); nullptr restores the desktop's. Not owned.
    static void install(VeskClipboard *clipboard);
};
