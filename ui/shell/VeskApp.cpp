#include "ui/shell/VeskApp.h"

#include "core/utils/Errors.h"
#include "core/utils/ServiceLocator.h"

#include <QVBoxLayout>

namespace {

// Every window of the process draws through one theme holder, so a second root
// shares the first one's state: a state of its own would first draw the
// start-up look over every open window and then load the stored look again,
// dropping a look changed since start-up.
std::shared_ptr<VeskAppState> sharedState(QColor accentColor) {
    if (auto existing = std::dynamic_pointer_cast<VeskAppState>(locator().maybeGet<VeskAppLook>())) return existing;
    auto state = std::make_shared<VeskAppState>(accentColor);
    locator().registerSingleton<VeskAppLook>(state);
    return state;
}

} // namespace

VeskApp::VeskApp(QColor accentColor, const Builder &builder, QWidget *parent)
    : QWidget(parent), state_(sharedState(accentColor)) {
    setObjectName(QStringLiteral("veskApp"));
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
