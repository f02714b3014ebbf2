#include "ui/widgets/core/VeskWidget.h"

#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskThemeWatcher.h"

VeskWidget::VeskWidget(QWidget *parent)
    : QWidget(parent), watcher_(new VeskThemeWatcher(this, [this] { themeChanged(); })) {}

const VeskThemeData &VeskWidget::theme() const { return watcher_->data(); }

qreal VeskWidget::textScale() const { return VeskTheme::holderFor(this).kitTextScale(); }

void VeskWidget::themeChanged() {
    updateGeometry();
    update();
}
