#pragma once

#include "ui/config/FontScaleSettings.h"
#include "ui/config/VeskFontScale.h"

// The gallery's font scale: held here only (the gallery stores nothing).
class GalleryFontScale : public FontScaleSettings {
    Q_OBJECT
public:
    using FontScaleSettings::FontScaleSettings;
    double fontScale() const override { return scale_; }
    QCoro::Task<void> updateFontScale(double scale) override {
        scale_ = VeskFontScale::nearest(scale);
        notifyListeners();
        co_return;
    }

private:
    double scale_ = 1.25;
};
