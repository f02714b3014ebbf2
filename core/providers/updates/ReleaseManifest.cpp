/*
 * Turns the manifest's bytes into a ReleaseManifest by walking the JSON down to two members. A
 * missing member leaves its field empty, while a member of the wrong kind rejects the whole
 * manifest.
 */
#include "core/providers/updates/ReleaseManifest.h"

#include "core/utils/Errors.h"
#include "core/utils/JsonText.h"

#include <QRegularExpression>
#include <initializer_list>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The member at path, or nothing when a level is missing or not an object.
const Json *member(const Json &doc, std::initializer_list<const char *> path) {
    // The result points into doc, so doc must outlive it. For {app, "linux", "version"} the loop
    // steps down three levels and stops at the first one that is absent.
    const Json *at = &doc;
    for (const char *name : path) {
        if (!at->is_object()) return nullptr;
        const auto it = at->find(name);
        if (it == at->end()) return nullptr;
        at = &*it;
    }
    return at;
}

} // namespace

ReleaseManifest ReleaseManifest::parse(const QByteArray &body, const char *appName) {
    if (body.size() > kMaxBytes) {
        throw FormatError("the version manifest is larger than " + std::to_string(kMaxBytes) + " bytes");
    }
    const std::optional<Json> parsed =
        JsonText::tryParse(std::string_view(body.constData(), size_t(body.size())), kMaxBytes);
    if (!parsed) throw FormatError("the version manifest is not JSON");
    const Json &doc = *parsed;
    ReleaseManifest out;
    if (const Json *version = member(doc, {appName, "linux", "version"})) {
        // A version that is present but null also ends here: only an absent member counts as not
        // listed.
        if (!version->is_string()) throw FormatError("the manifest's version is not text");
        out.version = QString::fromStdString(version->get<std::string>());
    }
    if (const Json *sha = member(doc, {appName, "linux", "sha256"})) {
        static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
        if (!sha->is_string() || !hex.match(QString::fromStdString(sha->get<std::string>())).hasMatch())
            throw FormatError("the manifest's checksum is not a SHA-256 in hex");
        // Lower case is what UpdateProvider::install() compares its own digest with.
        out.sha256 = QString::fromStdString(sha->get<std::string>()).toLower();
    }
    return out;
}
