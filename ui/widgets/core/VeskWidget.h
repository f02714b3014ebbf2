#pragma once

#include "ui/theme/VeskThemeData.h"

#include <QRectF>
#include <QWidget>
#include <optional>

class VeskThemeWatcher;

// How a control takes the keyboard, as stock Qt controls do: not at all
// (none), as a Tab stop that reads its own keys (focusOnly), or as a Tab stop
// that Space runs the way a click does when released, showing the press while
// held (space), and buttons also on Enter (spaceAndEnter).
enum class VeskKeys { none, focusOnly, space, spaceAndEnter };

// Base of the kit's painted components: they read the current look when they
// paint and repaint (and re-measure) when it changes.
class VeskWidget : public QWidget {
    Q_OBJECT
public:
    explicit VeskWidget(QWidget *parent = nullptr);

    const VeskThemeData &theme() const;
    // The capped text scale of the look's holder.
    qreal textScale() const;

    // The outline the focus ring follows, in this widget's coordinates; none
    // when the control draws its focus itself or takes none.
    struct FocusShape {
        QRectF rect;
        qreal radius = 0;
    };
    virtual std::optional<FocusShape> focusShape() const;

protected:
    // Called when the look changed; the default re-measures and repaints.
    virtual void themeChanged();

    // Makes the control a Tab stop run by `keys` (none: not a Tab stop).
    void setKeyActivation(VeskKeys keys);
    VeskKeys keyActivation() const { return keys_; }
    // Space was released over the control, or Enter pressed.
    virtual void keyActivated() {}
    // Space went down (true) or came up or was cancelled (false).
    virtual void keyPressChanged(bool /*down*/) {}
    // The focus ring must follow a new outline (the selected tab moved).
    void focusShapeChanged();

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    VeskThemeWatcher *watcher_;
    VeskKeys keys_ = VeskKeys::none;
    bool spaceDown_ = false;
};
