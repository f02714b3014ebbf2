#include "ui/widgets/settings/FontSizeSlider.h"

#include "core/providers/settings/SettingsProvider.h"
#include "core/settings/FontScaleSetting.h"
#include "core/utils/ServiceLocator.h"
#include "ui/config/VeskAppLook.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskSlider.h"

#include <QHBoxLayout>
#include <cmath>

namespace {
int stepIndex(double scale) {
    const double step = nearestVeskFontScale(scale);
    for (int i = 0; i < int(FontSizeSlider::kSteps.size()); ++i)
        if (FontSizeSlider::kSteps[i] == step) return i;
    return 2;
}
} // namespace

FontSizeSlider::FontSizeSlider(SettingsProvider *settings, QWidget *parent) : VeskWidget(parent), settings_(settings) {
    setObjectName(QStringLiteral("fontSizeSlider"));
    slider_ = new VeskSlider(
        0, [this](qreal v) { change(v); }, 0, 7, 7);
    slider_->setFixedWidth(220);
    slider_->setAccessibleName(QStringLiteral("Text size"));
    QList<double> percents;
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
    if (settings_) connect(settings_, &ChangeNotifier::changed, &guard_, [this] { sync(); });
    sync();
}

QString FontSizeSlider::percentText(double step) { return QString::number(std::lround(step * 100)) + QLatin1Char('%'); }

void FontSizeSlider::sync() {
    const int i = stepIndex(settings_ ? settings_->fontScale() : 1.0);
    slider_->setValue(i);
    percent_->setText(percentText(kSteps[i]));
}

void FontSizeSlider::change(double sliderValue) {
    const int i = qBound(0, int(std::lround(sliderValue)), int(kSteps.size()) - 1);
    const double step = kSteps[i];
    if (!settings_ || step == nearestVeskFontScale(settings_->fontScale())) return;
    VeskActionErrors::run(this, [this, step] { return apply(step); });
}

QCoro::Task<void> FontSizeSlider::apply(double step) {
    // The look's owner draws the step and stores it; without one (a kit
    // gallery, a test), the provider only stores it.
    if (auto app = locator().maybeGet<VeskAppLook>()) return app->loadFontScale(step);
    return settings_->updateFontScale(step);
}
