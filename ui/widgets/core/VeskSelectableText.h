#pragma once

#include <QLabel>

class VeskThemeWatcher;

// Text the user can select and copy: 13 px in the look's forced family, else
// IBM Plex Mono, with the stock selection context menu.
class VeskSelectableText : public QLabel {
    Q_OBJECT
public:
    explicit VeskSelectableText(const QString &text, QWidget *parent = nullptr);

    // As wide as its longest line: it wraps only where it is given less room
    // (a word-wrapped label otherwise asks for a narrower, "balanced" width
    // and breaks a short value with space free beside it).
    QSize sizeHint() const override;

private:
    void applyLook();
    VeskThemeWatcher *watcher_;
};
