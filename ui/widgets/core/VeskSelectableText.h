#pragma once

#include <QLabel>

class VeskThemeWatcher;

// Text the user can select and copy: 13 px in the look's forced family, else
// IBM Plex Mono, with the stock selection context menu.
class VeskSelectableText : public QLabel {
    Q_OBJECT
public:
    explicit VeskSelectableText(const QString &text, QWidget *parent = nullptr);

private:
    void applyLook();
    VeskThemeWatcher *watcher_;
};
