#include "ui/shell/VeskApp.h"

#include "core/utils/Errors.h"
#include "core/utils/ServiceLocator.h"

#include <QVBoxLayout>

VeskApp::VeskApp(QColor accentColor, const Builder &builder, QWidget *parent)
    : QWidget(parent), state_(std::make_shared<VeskAppState>(accentColor)) {
    setObjectName(QStringLiteral("veskApp"));
    locator().registerSingleton<VeskAppLook>(state_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (builder) content_ = builder(this);
    if (content_) layout->addWidget(content_);
}

VeskAppState &VeskApp::of(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (const auto *app = qobject_cast<const VeskApp *>(w)) return *app->state_;
    throw StateError("VeskAppState.of() called with a context that does not contain a VeskApp.");
}
