// Chains configuration documents: any text either reads or not, through the
// same reader and cap as the file; what reads is written back indented (as a
// migration does) to a text that reads as the same document, unless that
// text would pass the cap. Any entry either yields a descriptor or a
// format/argument error, never another failure, and every descriptor names
// executables and folders that stay inside their base folders.
#include "core/config/BinaryJson.h"
#include "core/config/PathNames.h"
#include "core/utils/Errors.h"
#include "core/utils/JsonText.h"

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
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

// The file's cap (ChainsConfigProvider::kMaxFileBytes, which needs more than
// this target links).
constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto read = JsonText::tryParse(std::string_view(reinterpret_cast<const char *>(data), size), kMaxBytes);
    if (!read || !read->is_object()) return 0;
    const nlohmann::ordered_json &doc = *read;
    std::optional<std::string> indented;
    try {
        indented = JsonText::dumpIndented(doc, kMaxBytes);
    } catch (const FormatError &) {
        // Past the cap: a migration leaves the file as it was.
    }
    if (indented && JsonText::parse(*indented, kMaxBytes) != doc) std::abort();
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
