// Enforcer and sidechain settings text: any bytes parse, the command-line form
// never yields an argument without its "--" prefix, and whatever serialises
// reads back as the same configuration and writes the same text.
#include "core/models/EnforcerConfig.h"
#include "core/models/GenericAppConfig.h"

#include <cstdint>
#include <cstdlib>
#include <exception>

namespace {

template <class Config>
void roundTrip(const QString &text) {
    const Config config = Config::parse(text);
    for (const QString &arg : config.toCliArgs())
        if (!arg.startsWith(QLatin1String("--")) || arg.size() < 3) std::abort();
    QString written;
    try {
        written = config.serialize();
    } catch (const std::exception &) {
        return;
    }
    const Config again = Config::parse(written);
    if (!(again == config)) std::abort();
    if (again.serialize() != written) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    roundTrip<EnforcerConfig>(text);
    roundTrip<GenericAppConfig>(text);
    return 0;
}
