#pragma once

#include <QString>
#include <optional>

// The display name of the sidechain this frame serves, taken from the binary
// of the registered node client. The app registers one in the service
// locator; none registered (or no binary of the client's type) gives none.
class SidechainDisplayName {
public:
    virtual ~SidechainDisplayName() = default;
    virtual std::optional<QString> sidechainName() const = 0;

    // The registered source's answer, none without a source.
    static std::optional<QString> current();
    // Registers (when none is) the source that names the chain of the
    // registered SidechainRPC.
    static void registerFromNodeClient();
};
