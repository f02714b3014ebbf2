#include "ui/widgets/settings/FontSizeSlider.h"

#include "core/utils/ServiceLocator.h"
#include "ui/config/FontScaleSettings.h"
#include "ui/config/VeskAppLook.h"
#include "ui/config/VeskFontScale.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskSlider.h"

#include <QHBoxLayout>
#include <cmath>

FontSizeSlider::FontSizeSlider(FontScaleSettings *settings, QWidget *parent)
    : VeskWidget(parent), settings_(settings) {
    setObjectName(QStringLiteral("fontSizeSlider"));
    slider_ = new VeskSlider(0, [this](qreal v) { change(v); }, 0, 7, 7);
    slider_->setFixedWidth(220);
    percent_ = VeskText::primary13(QString());
    percent_->setObjectName(QStringLiteral("fontScalePercent"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(slider_, 0, Qt::AlignVCenter);
    row->addWidget(percent_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    if (settings_) connect(settings_, &ChangeNotifier::changed, this, &FontSizeSlider::sync);
    sync();
}

QString FontSizeSlider::percentText(double step) {
    return QString::number(std::lround(step * 100)) + QLatin1Char('%');
}

void FontSizeSlider::sync() {
    const double scale = VeskFontScale::nearest(settings_ ? settings_->fontScale() : 1.0);
    slider_->setValue(VeskFontScale::indexOf(scale));
    percent_->setText(percentText(scale));
}

void FontSizeSlider::change(double sliderValue) {
    const int i = qBound(0, int(std::lround(sliderValue)), int(VeskFontScale::kSteps.size()) - 1);
    const double step = VeskFontScale::kSteps[i];
    if (!settings_ || step == VeskFontScale::nearest(settings_->fontScale())) return;
    VeskActionErrors::run(this, [this, step] { return apply(step); });
}

QCoro::Task<void> FontSizeSlider::apply(double step) {
    QPointer<FontScaleSettings> settings = settings_;
    if (auto app = locator().maybeGet<VeskAppLook>()) co_await app->loadFontScale(step);
    if (settings) co_await settings->updateFontScale(step);
}
