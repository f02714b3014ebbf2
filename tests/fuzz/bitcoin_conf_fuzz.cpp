// bitcoin.conf text from the daemon or the editor: any bytes parse; whatever
// serialises reads back as the same configuration and writes the same text.
#include "core/models/BitcoinConfig.h"

#include <cstdint>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const BitcoinConfig config = BitcoinConfig::parse(text);
    for (const QString &section : BitcoinConfig::sectionNames()) {
        for (const auto &[key, value] : config.section(section)->entries())
            if (config.getEffectiveSetting(key, section) != value) std::abort();
    }
    QString written;
    try {
        written = config.serialize();
    } catch (const std::exception &) {
        return 0; // a carriage return inside a line: refused, never written
    }
    const BitcoinConfig again = BitcoinConfig::parse(written);
    if (!(again == config)) std::abort();
    if (again.serialize() != written) std::abort();
    return 0;
}
