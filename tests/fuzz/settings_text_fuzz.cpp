// Settings stores are written by this program and by the sibling wallet, and
// may be damaged on disk: every text decodes without crashing, and whatever
// decodes is written back to a text that decodes to the same value.
#include "core/settings/DorvaneSettings.h"
#include "core/settings/FontScaleSetting.h"
#include "core/settings/HashNameMappingSetting.h"
#include "core/utils/StoreText.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    if (const auto store = StoreText::decode(bytes)) {
        const std::string text = StoreText::encode(*store);
        const auto again = StoreText::decode(text);
        if (!again || *again != *store || StoreText::encode(*again) != text) std::abort();
    }

    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));

    const DorvaneSettings shared = DorvaneSettings::fromJson(text);
    if (DorvaneSettings::fromJson(shared.toJson()) != shared) std::abort();

    const HashNameMappingSetting mappings;
    if (const auto map = mappings.fromJson(text)) {
        const auto again = mappings.fromJson(mappings.encode(*map));
        if (!again || !(*again == *map)) std::abort();
    }

    const FontScaleSetting scale;
    if (const auto value = scale.fromJson(text)) {
        if (nearestVeskFontScale(*value) != *value) std::abort();
        if (scale.fromJson(scale.encode(*value)) != value) std::abort();
    }
    return 0;
}
