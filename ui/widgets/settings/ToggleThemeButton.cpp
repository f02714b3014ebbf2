/*
 * Steps the theme choice on a press and shows it as an icon, a tooltip and accessible texts.
 * theme_ is what is shown; when a VeskAppLook is present its value is copied in at creation, on
 * theme changes and after each press. Without one, the choice is read from and written to
 * ClientSettings. Both coroutines can outlive the widget, so they check a QPointer before touching
 * it after a wait.
 */
#include "ui/widgets/settings/ToggleThemeButton.h"

#include "core/settings/ClientSettings.h"
#include "core/settings/ThemeSetting.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "ui/config/VeskAppLook.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/feedback/VeskTooltip.h"

#include <QHBoxLayout>
#include <QPointer>

ToggleThemeButton::ToggleThemeButton(QWidget *parent) : VeskWidget(parent) {
    setObjectName(QStringLiteral("toggleThemeButton"));
    VeskButtonOptions o;
    o.variant = ButtonVariant::icon;
    button_ = new VeskButton(
        QString(), [this] { return press(); }, o);
    tooltip_ = VeskTooltip::attach(button_, QString());
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(button_);
    // The holder answers at once, while the stored choice may arrive later. Until then the
    // default, system, is shown.
    if (const auto app = locator().maybeGet<VeskAppLook>()) theme_ = app->themeValue();
    else detach(loadStored());
    showValue();
}

// While the button is loading, a press is under way and the holder may still have the old choice;
// copying it then would turn the shown mode back for a moment.
void ToggleThemeButton::themeChanged() {
    // A look loaded or reloaded since may hold another choice.
    if (const auto app = locator().maybeGet<VeskAppLook>(); app && !button_->isLoading()) {
        theme_ = app->themeValue();
        showValue();
    }
    VeskWidget::themeChanged();
}

// Serves both the press and the "Press for" texts, so what is announced is what a press does.
VeskThemeValues ToggleThemeButton::next(VeskThemeValues value) {
    switch (value) {
    case VeskThemeValues::dark: return VeskThemeValues::light;
    case VeskThemeValues::light: return VeskThemeValues::system;
    case VeskThemeValues::system: break;
    }
    return VeskThemeValues::dark;
}

QString ToggleThemeButton::modeName(VeskThemeValues value) {
    switch (value) {
    case VeskThemeValues::light: return QStringLiteral("Light");
    case VeskThemeValues::dark: return QStringLiteral("Dark");
    case VeskThemeValues::system: break;
    }
    return QStringLiteral("System");
}

void ToggleThemeButton::showValue() {
    switch (theme_) {
    case VeskThemeValues::system: button_->setIcon(VeskSvgAsset::lightDarkMode); break;
    case VeskThemeValues::light: button_->setIcon(VeskSvgAsset::lightMode); break;
    case VeskThemeValues::dark: button_->setIcon(VeskSvgAsset::darkMode); break;
    }
    // The picture alone does not say which mode it is, nor what a press does.
    const QString now = QStringLiteral("Mode: ") + modeName(theme_);
    VeskAccessible::setName(button_, now);
    VeskAccessible::setDescription(button_, QStringLiteral("Press for ") + modeName(next(theme_)));
    tooltip_->setMessage(now + QStringLiteral(". Press for ") + modeName(next(theme_)) + QLatin1Char('.'));
}

// Without settings the shown value stays as it is.
QCoro::Task<void> ToggleThemeButton::loadStored() {
    auto settings = locator().maybeGet<ClientSettings>();
    if (!settings) co_return;
    // Taken before the wait, since the widget may be deleted while the value is read.
    QPointer<ToggleThemeButton> self(this);
    const ThemeSetting stored = co_await settings->getValue(ThemeSetting());
    if (!self) co_return;
    theme_ = stored.value();
    showValue();
}

// The new mode is shown before it is stored, so the button answers at once even when the write is
// slow.
QCoro::Task<void> ToggleThemeButton::press() {
    const VeskThemeValues value = next(theme_);
    theme_ = value;
    showValue();
    const auto app = locator().maybeGet<VeskAppLook>();
    if (!app) {
        if (const auto settings = locator().maybeGet<ClientSettings>())
            co_await settings->storeValue(ThemeSetting(value));
        co_return;
    }
    QPointer<ToggleThemeButton> self(this);
    std::exception_ptr failure;
    try {
        co_await app->chooseTheme(value);
    } catch (...) {
        // Kept rather than thrown on at once, so that the widget goes back to the holder's choice
        // on failure too.
        failure = std::current_exception();
    }
    // The holder's choice: the new one, or the one it still has when the
    // write failed.
    if (self) {
        self->theme_ = app->themeValue();
        self->showValue();
    }
    // Passes the failure on to whoever awaits this task, after the display is right again.
    if (failure) std::rethrow_exception(failure);
}
