#pragma once

#include "core/models/LookEnums.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class VeskTheme;
class VeskThemeData;

// Keeps a widget subscribed to the look that applies to it, also after it is
// moved under another parent, and calls back when that look changes.
class VeskThemeWatcher : public QObject {
    Q_OBJECT
public:
    VeskThemeWatcher(QWidget *owner, std::function<void()> onChange);

    const VeskThemeData &data() const;
    // The text scale of the look that applies.
    qreal textScale() const;
    // Whether the change being reported may have moved sizes: another style,
    // font, text scale or holder. Colours alone (light or dark, the accent)
    // move none.
    bool sizesMayHaveMoved() const { return sizesMoved_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What sizes are measured from.
    struct SizeKey {
        const VeskTheme *holder = nullptr;
        VeskThemeStyle style = VeskThemeStyle::vesk;
        VeskFontValues font = VeskFontValues::inter;
        qreal scale = 0;
        bool operator==(const SizeKey &) const = default;
    };
    SizeKey sizeKey() const;
    void changed(bool moved);
    void subscribe();

    QWidget *owner_;
    std::function<void()> onChange_;
    QPointer<VeskTheme> holder_;
    QMetaObject::Connection connection_;
    SizeKey seen_;
    bool sizesMoved_ = true;
};
