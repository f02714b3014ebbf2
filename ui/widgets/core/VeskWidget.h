#pragma once

#include "ui/theme/VeskThemeData.h"

#include <QWidget>

class VeskThemeWatcher;

// Base of the kit's painted components: they read the current look when they
// paint and repaint (and re-measure) when it changes.
class VeskWidget : public QWidget {
    Q_OBJECT
public:
    explicit VeskWidget(QWidget *parent = nullptr);

    const VeskThemeData &theme() const;
    // The capped text scale of the look's holder.
    qreal textScale() const;

protected:
    // Called when the look changed; the default re-measures and repaints.
    virtual void themeChanged();

private:
    VeskThemeWatcher *watcher_;
};
