/*
 * Maps a slider over step indexes to font scales and back. A move goes through change, which asks
 * the look's holder for the new scale; the theme watcher calls sync, which sets the slider and the
 * label from the scale in use. The widget keeps no scale of its own.
 */
#include "ui/widgets/settings/FontSizeSlider.h"

#include "core/settings/FontScaleSetting.h"
#include "core/utils/ServiceLocator.h"
#include "ui/config/VeskAppLook.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/core/VeskThemeWatcher.h"
#include "ui/widgets/inputs/VeskSlider.h"

#include <QHBoxLayout>
#include <cmath>

namespace {
// The comparison is exact, so it finds a step only when the nearest scale is the very same double
// as in kSteps. Otherwise index 2, the scale 1.0, is used.
int stepIndex(double scale) {
    const double step = nearestVeskFontScale(scale);
    for (int i = 0; i < int(FontSizeSlider::kSteps.size()); ++i)
        if (FontSizeSlider::kSteps[i] == step) return i;
    return 2;
}
} // namespace

FontSizeSlider::FontSizeSlider(QWidget *parent) : VeskWidget(parent) {
    setObjectName(QStringLiteral("fontSizeSlider"));
    slider_ = new VeskSlider(
        0, [this](qreal v) { change(v); }, 0, 7, 7);
    slider_->setFixedWidth(220);
    slider_->setAccessibleName(QStringLiteral("Text size"));
    QList<double> percents;
    // In floating point 1.1 * 100 is slightly more than 110; rounding keeps the percentages whole.
    for (double step : kSteps) percents << std::round(step * 100);
    slider_->setStepValues(percents, [](double percent) { return QString::number(percent) + QLatin1Char('%'); });
    percent_ = VeskText::primary13(QString());
    percent_->setObjectName(QStringLiteral("fontScalePercent"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(slider_, 0, Qt::AlignVCenter);
    row->addWidget(percent_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    watcher_ = new VeskThemeWatcher(this, [this] { sync(); });
    // Must follow the watcher's creation, as sync reads the text scale from it.
    sync();
}

QString FontSizeSlider::percentText(double step) { return QString::number(std::lround(step * 100)) + QLatin1Char('%'); }

void FontSizeSlider::sync() {
    const int i = stepIndex(watcher_->textScale());
    slider_->setValue(i);
    percent_->setText(percentText(kSteps[i]));
}

void FontSizeSlider::change(double sliderValue) {
    // 4.4 rounds to index 4, the scale 1.25; a value of 9 is held at index 7, the scale 2.0.
    const int i = qBound(0, int(std::lround(sliderValue)), int(kSteps.size()) - 1);
    const double step = kSteps[i];
    // A move that ends on the step in use asks for nothing.
    if (step == nearestVeskFontScale(watcher_->textScale())) return;
    auto app = locator().maybeGet<VeskAppLook>();
    if (!app) {
        sync();
        return;
    }
    VeskActionErrors::run(this, [app, step] { return app->chooseFontScale(step); });
}
