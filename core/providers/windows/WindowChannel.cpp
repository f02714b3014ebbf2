/*
 * Passes a call to the handler and turns other standard exceptions into a ChannelCallError that
 * names the method.
 */
#include "core/providers/windows/WindowChannel.h"

std::optional<WindowChannel::Json> WindowChannel::invoke(const QString &method, const Json &arguments) const {
    if (!handler_) throw ChannelCallError("nothing listens on " + name_.toStdString());
    try {
        return handler_(method, arguments);
    } catch (const ChannelCallError &) {
        // This case must come first: ChannelCallError is itself a std::exception and would
        // otherwise be wrapped a second time.
        throw;
    } catch (const std::exception &e) {
        throw ChannelCallError(method.toStdString() + ": " + e.what());
    }
}
