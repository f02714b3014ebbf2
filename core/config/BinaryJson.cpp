/*
 * Turns one entry of the chains configuration into a descriptor object, checking each member's
 * JSON type as it goes. binaryFromJson settles the class from the key, has DirectoryConfigJson and
 * DownloadConfigJson parse the folders and recipes, reads the plain members and hands the lot to
 * makeBinary. The helpers carry a dotted path such as "download.files.default", so that a
 * FormatError can name the place of the bad member. The first error ends the parse by exception,
 * so no half-filled descriptor reaches a caller.
 */
#include "core/config/BinaryJson.h"

#include "core/config/KnownBinaries.h"
#include "core/config/PathNames.h"
#include "core/utils/Errors.h"

#include <QSysInfo>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

using namespace orchestrator::v1;
using Json = nlohmann::ordered_json;

namespace {

// Runs before the entry is looked at, so an unknown key is reported as such even when its entry is
// malformed too.
BinaryType _binaryTypeFromJsonKey(const QString &key) {
    if (const KnownChain *row = knownChainByJsonKey(key)) return row->type;
    throw std::invalid_argument(("Unknown binary key: " + key).toStdString());
}

// Being noreturn, it lets requireInteger end on this call without a return value. A text given for
// the port reads "port: expected an integer, got string".
[[noreturn]] void typeError(const std::string &path, const std::string &expected, const Json &value) {
    throw FormatError(path + ": expected " + expected + ", got " + value.type_name());
}

// The result refers into object, which has to outlive it. A null member counts as present here and
// fails at the caller's type check instead.
const Json &member(const Json &object, const char *name, const std::string &path) {
    auto it = object.find(name);
    if (it == object.end()) throw FormatError(path + "." + name + ": missing");
    return *it;
}

// Absent and null both mean "not given".
const Json *optionalMember(const Json &object, const char *name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// Hands its argument back so that the check can stand inside another call, as networkTable does.
const Json &requireObject(const Json &value, const std::string &path) {
    if (!value.is_object()) typeError(path, "an object", value);
    return value;
}

QString requireString(const Json &value, const std::string &path) {
    if (!value.is_string()) typeError(path, "a string", value);
    return QString::fromStdString(value.get<std::string>());
}

// Only a JSON integer counts: 6004.0 and "6004" are refused.
qint64 requireInteger(const Json &value, const std::string &path, qint64 min, qint64 max) {
    if (value.is_number_integer()) {
        // An unsigned value is compared with max alone, which is enough while both callers pass a
        // negative min. The comparison comes before the cast: 9223372036854775808 as a port is one
        // above the qint64 maximum and is refused, where casting first would make it negative.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u <= std::uint64_t(max)) return qint64(u);
        } else {
            const auto i = value.get<std::int64_t>();
            if (i >= min && i <= max) return i;
        }
        throw FormatError(path + ": integer out of range");
    }
    typeError(path, "an integer", value);
}

void requireRelativeFolder(const QString &folder, const std::string &path) {
    if (!isContainedRelativePath(folder))
        throw FormatError(path + ": \"" + folder.toStdString() + "\" leaves its folder");
}

// Names match exactly, so "Mainnet" is as unknown as any other word and ends up under UNSPECIFIED
// in networkTable.
std::optional<BitcoinNetwork> networkOfMember(const std::string &name) {
    if (name == "mainnet") return BITCOIN_NETWORK_MAINNET;
    if (name == "regtest") return BITCOIN_NETWORK_REGTEST;
    if (name == "signet") return BITCOIN_NETWORK_SIGNET;
    if (name == "testnet") return BITCOIN_NETWORK_TESTNET;
    if (name == "yssel") return BITCOIN_NETWORK_YSSEL;
    return std::nullopt;
}

// "default" first, copied under every network; then each named network, in
// document order, replaces its own entry. Unknown names land on UNSPECIFIED.
template <class ParseValue>
NetworkTable networkTable(const Json &object, const std::string &path, ParseValue parse) {
    requireObject(object, path);
    NetworkTable table;
    // Looked up by name ahead of the loop, so a "default" written last in the document still
    // cannot overwrite a named network.
    if (auto it = object.find("default"); it != object.end()) {
        const OsMap value = parse(requireObject(*it, path + ".default"), path + ".default");
        table = allNetworks(value);
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == "default") continue;
        const std::string p = path + "." + it.key();
        const OsMap value = parse(requireObject(it.value(), p), p);
        // Replaces the whole OS map and merges nothing: with default {linux: a, macos: b} and
        // signet {linux: c}, signet has no macos entry left. Unknown names share one slot, where
        // the last one stays.
        table.insert(networkOfMember(it.key()).value_or(BITCOIN_NETWORK_UNSPECIFIED), value);
    }
    return table;
}

OsMap osObject(const Json &object, const std::string &path) {
    requireObject(object, path);
    OsMap m;
    // Other member names are ignored. An absent or null member leaves its OS out of the map, while
    // one that is not a string throws.
    const std::pair<const char *, OS> members[] = {
        {"linux", OS::Linux}, {"macos", OS::MacOS}, {"windows", OS::Windows}};
    for (const auto &[name, os] : members) {
        if (const Json *v = optionalMember(object, name)) m.insert(os, requireString(*v, path + "." + name));
    }
    return m;
}

// Like osObject, but the linux entry names a folder below a base folder.
OsMap folderObject(const Json &object, const std::string &path) {
    OsMap m = osObject(object, path);
    // osObject has already refused values that are not strings, so only the path is left to check;
    // a map without linux passes.
    if (auto it = m.constFind(OS::Linux); it != m.constEnd()) requireRelativeFolder(*it, path + ".linux");
    return m;
}

// Only Linux follows the processor: on 64-bit ARM the names are "linux-arm64" and "macos-x86_64".
QString platformMemberName(OS os) {
    return osName(os) + QLatin1Char('-') + (os == OS::Linux ? currentArch() : QStringLiteral("x86_64"));
}

// Takes "<os>-<arch>" members that are non-empty strings; skips the rest.
OsMap platformObject(const Json &object, const std::string &path, bool withBaseUrl) {
    requireObject(object, path);
    OsMap m;
    // Goes by the names this build looks for, not by the members present, so "linux-arm64" is
    // passed over on an x86_64 build.
    for (OS os : kAllOSes) {
        auto it = object.find(platformMemberName(os).toStdString());
        if (it == object.end() || !it->is_string()) continue;
        const std::string text = it->get<std::string>();
        if (!text.empty()) m.insert(os, QString::fromStdString(text));
    }
    if (withBaseUrl) {
        // The daemon downloads; the address only has to be well-formed.
        if (const Json *url = optionalMember(object, "base_url")) requireString(*url, path + ".base_url");
    }
    return m;
}

} // namespace

QString currentArch() {
    // buildAbi() is a longer text such as "arm64-little_endian-lp64", hence the search for a part
    // of it.
    return QSysInfo::buildAbi().toLower().contains(QLatin1String("arm64")) ? QStringLiteral("arm64")
                                                                           : QStringLiteral("x86_64");
}

QString binaryTypeToJsonKey(BinaryType type) { return QString::fromLatin1(knownChain(type).jsonKey); }

DirectoryConfig DirectoryConfigJson::fromJson(const Json &object) {
    const std::string path = "directories";
    requireObject(object, path);
    DirectoryConfig d;
    d.binary = networkTable(member(object, "binary", path), path + ".binary", folderObject);
    // Called for its checks alone: the member must exist and hold strings, but its values are not
    // kept.
    osObject(member(object, "flutter_frontend", path), path + ".flutter_frontend");
    return d;
}

DownloadConfig DownloadConfigJson::fromJson(const Json &object) {
    const std::string path = "download";
    requireObject(object, path);
    DownloadConfig d;

    // Stands in for an absent "files", which then gives an empty table instead of an error. Being
    // static, it can be referred to without a copy.
    static const Json kEmpty = Json::object();
    const Json *files = optionalMember(object, "files");
    if (const Json *url = optionalMember(object, "base_url")) requireString(*url, path + ".base_url");

    if (const Json *variants = optionalMember(object, "variants")) {
        requireObject(*variants, path + ".variants");
        for (auto it = variants->begin(); it != variants->end(); ++it) {
            const std::string p = path + ".variants." + it.key();
            requireObject(it.value(), p);
            const Json *vfiles = optionalMember(it.value(), "files");
            // A variant has no network level: its files map platforms directly to names. One
            // without files is still entered, with an empty map.
            d.variants.insert(QString::fromStdString(it.key()),
                              platformObject(vfiles ? *vfiles : kEmpty, p + ".files", false));
        }
    }

    d.binary = requireString(member(object, "binary", path), path + ".binary");
    // An empty name is accepted; any other has to be a plain file name without folders.
    if (!isPlainFileName(d.binary) && !d.binary.isEmpty())
        throw FormatError(path + ".binary: \"" + d.binary.toStdString() + "\" is not a plain file name");

    // The lambda fixes withBaseUrl to true because each network's object may carry its own
    // base_url.
    d.files = networkTable(files ? *files : kEmpty, path + ".files",
                           [](const Json &o, const std::string &p) { return platformObject(o, p, true); });

    if (const Json *sub = optionalMember(object, "extract_subfolder"))
        d.extractSubfolder = networkTable(*sub, path + ".extract_subfolder", folderObject);
    return d;
}

BinaryPtr binaryFromJson(const QString &key, const Json &entry) {
    const BinaryType type = _binaryTypeFromJsonKey(key);
    requireObject(entry, "entry");

    auto directories =
        std::make_shared<const DirectoryConfig>(DirectoryConfigJson::fromJson(member(entry, "directories", "entry")));
    auto download =
        std::make_shared<const DownloadConfig>(DownloadConfigJson::fromJson(member(entry, "download", "entry")));
    // Stays null when the entry has no second recipe, and MetadataConfig is then built with that
    // null.
    std::shared_ptr<const DownloadConfig> alternative;
    if (const Json *alt = optionalMember(entry, "alternative_download"))
        alternative = std::make_shared<const DownloadConfig>(DownloadConfigJson::fromJson(*alt));

    BinaryArgs a;
    a.directories = std::move(directories);
    a.metadata = std::make_shared<const MetadataConfig>(std::move(download), std::move(alternative));
    a.name = requireString(member(entry, "name", "entry"), "name");
    a.version = requireString(member(entry, "version", "entry"), "version");
    a.description = requireString(member(entry, "description", "entry"), "description");
    a.repoUrl = requireString(member(entry, "repo_url", "entry"), "repo_url");
    a.port = requireInteger(member(entry, "port", "entry"), "port", std::numeric_limits<qint64>::min(),
                            std::numeric_limits<qint64>::max());
    // The limits passed are those of int, so the cast cannot cut the value.
    a.chainLayer = int(requireInteger(member(entry, "chain_layer", "entry"), "chain_layer",
                                      std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));

    // Boot arguments and download info were left unset in the arguments, so the class defaults
    // apply to them.
    return makeBinary(type, std::move(a));
}
