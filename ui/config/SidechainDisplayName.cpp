#include "ui/config/SidechainDisplayName.h"

#include "core/utils/ServiceLocator.h"

std::optional<QString> SidechainDisplayName::current() {
    auto source = locator().maybeGet<SidechainDisplayName>();
    return source ? source->sidechainName() : std::nullopt;
}
