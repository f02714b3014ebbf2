#pragma once

#include "ui/widgets/core/VeskTextStyle.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QString>

class QWidget;

// Options of the text builders. Each builder reads only the options it
// offers (see VeskText); the others are ignored.
struct VeskTextOptions {
    bool bold = false;           // w500, not w700
    std::optional<QColor> color; // replaces the builder's colour role
    bool underline = false;      // the decoration option
    bool italic = false;
    std::optional<int> maxLines;
    bool monospace = false;
    std::optional<bool> ellipsis;       // overflow; the builder's default when unset
    std::optional<Qt::Alignment> align; // textAlign
};

// The text builders nearly all text of the program goes through. Each fixes
// size, weight, colour role and family rule of one kind of text; the text
// follows the current look and the user's text scale, capped at 2.0.
class VeskText {
public:
    enum class Kind {
        primary10,
        primary12,
        primary13,
        primary14,
        primary15,
        primary16,
        primary20,
        primary24,
        primary40,
        secondary12,
        secondary13,
        secondary15,
    };

    // The style a builder gives; components that paint text themselves use it.
    static VeskTextStyle style(Kind kind, const VeskTextOptions &o = {});

    // primary10 has no colour role: without `color` it takes the ambient colour.
    // Options: bold, color, underline, align.
    static VeskTextView *primary10(const QString &text, const VeskTextOptions &o = {}, QWidget *parent = nullptr);
    // bold, color, underline, italic, maxLines, monospace, ellipsis (default on), align.
    static VeskTextView *primary12(const QString &text, const VeskTextOptions &o = {}, QWidget *parent = nullptr);
    // bold, color, maxLines, monospace, ellipsis (default on), align.
    static VeskTextView *primary13(const QString &text, const VeskTextOptions &o = {}, QWidget *parent = nullptr);
    // No options; always w500; inherited family.
    static VeskTextView *primary14(const QString &text, QWidget *parent = nullptr);
    // bold, color, align; inherited family.
    static VeskTextView *primary15(const QString &text, const VeskTextOptions &o = {}, QWidget *parent = nullptr);
    // bold; the look's family; ellipsis.
    static VeskTextView *primary16(const QString &text, const VeskTextOptions &o = {}, QWidget *parent = nullptr);
    // bold, color; inherited family.
    static VeskTextView *primary20(const QString &text, const VeskTextOptions &o = {}, QWidget *parent = nullptr);
    // align; always w500; inherited family.
    static VeskTextView *primary24(const QString &text, const VeskTextOptions &o = {}, QWidget *parent = nullptr);
    // Always w500, centred; inherited family.
    static VeskTextView *primary40(const QString &text, QWidget *parent = nullptr);
    // textSecondary. bold, color, maxLines, monospace, ellipsis (default off), align.
    static VeskTextView *secondary12(const QString &text, const VeskTextOptions &o = {}, QWidget *parent = nullptr);
    // textSecondary. bold, color, monospace, align.
    static VeskTextView *secondary13(const QString &text, const VeskTextOptions &o = {}, QWidget *parent = nullptr);
    // textSecondary; no options; inherited family.
    static VeskTextView *secondary15(const QString &text, QWidget *parent = nullptr);
};
