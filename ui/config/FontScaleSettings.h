#pragma once

#include "core/classes/ChangeNotifier.h"

#include <qcoro/qcorotask.h>

// The user's font scale as the settings provider holds it: notifies when it
// changes; updateFontScale snaps, stores and reverts on its own failure.
class FontScaleSettings : public ChangeNotifier {
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;
    virtual double fontScale() const = 0;
    virtual QCoro::Task<void> updateFontScale(double scale) = 0;
};
