// Chains configuration entries: any document either yields descriptors or a
// format/argument error, never another failure, and every descriptor it
// yields names executables and folders that stay inside their base folders.
#include "core/config/BinaryJson.h"
#include "core/config/PathNames.h"
#include "core/utils/Errors.h"

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

void checkName(const QString &name) {
    if (!name.isEmpty() && !isPlainFileName(name)) std::abort();
}

void checkFolders(const NetworkTable &table) {
    for (const OsMap &m : table) {
        auto it = m.constFind(OS::Linux);
        if (it != m.constEnd() && !isContainedRelativePath(*it)) std::abort();
    }
}

void checkRecipe(const DownloadConfig &d) {
    checkName(d.binary);
    if (d.extractSubfolder) checkFolders(*d.extractSubfolder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto doc = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return 0;
    auto binaries = doc.find("binaries");
    if (binaries == doc.end() || !binaries->is_object()) return 0;
    for (auto it = binaries->begin(); it != binaries->end(); ++it) {
        BinaryPtr b;
        try {
            b = binaryFromJson(QString::fromStdString(it.key()), it.value());
        } catch (const FormatError &) {
            continue;
        } catch (const std::invalid_argument &) {
            continue;
        }
        checkRecipe(b->metadata().download());
        if (const DownloadConfig *alt = b->metadata().alternativeDownload()) checkRecipe(*alt);
        checkFolders(b->directories().binary);
    }
    return 0;
}
