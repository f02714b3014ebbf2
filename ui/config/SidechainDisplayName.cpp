/*
 * Asks the service locator anew on every call and keeps no name, so a source or node client
 * registered later counts from the next call on. The registered source holds no client itself: it
 * fetches the SidechainRPC each time and reads the name from its chain.
 */
#include "ui/config/SidechainDisplayName.h"

#include "core/interfaces/SidechainRPC.h"
#include "core/utils/ServiceLocator.h"

namespace {

class NodeClientDisplayName : public SidechainDisplayName {
public:
    std::optional<QString> sidechainName() const override {
        const auto client = locator().maybeGet<SidechainRPC>();
        if (!client) return std::nullopt;
        try {
            return client->chain()->name();
        } catch (const std::exception &) {
            return std::nullopt; // no descriptor of the client's type
        }
    }
};

} // namespace

std::optional<QString> SidechainDisplayName::current() {
    auto source = locator().maybeGet<SidechainDisplayName>();
    return source ? source->sidechainName() : std::nullopt;
}

void SidechainDisplayName::registerFromNodeClient() {
    locator().registerSingleton<SidechainDisplayName>(std::make_shared<NodeClientDisplayName>());
}
