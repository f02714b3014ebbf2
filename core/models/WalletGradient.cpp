/*
 * Holds a wallet's background look, which either comes from stored JSON or is derived from the
 * wallet's id. Reading is strict: apart from the two optional texts, a missing or mistyped member
 * throws FormatError. Deriving hashes the id into a seed, feeds a random generator with it and
 * draws colours, picture and geometry in a fixed order, so one id gives the same look each time.
 */
#include "core/models/WalletGradient.h"

#include "core/utils/Errors.h"
#include "core/utils/JsonText.h"

#include <cstdint>
#include <cstdlib>
#include <random>

using json = nlohmann::ordered_json;

namespace {

std::string stdText(const QString &s) { return s.toStdString(); }
QString fromUtf8(const std::string &s) { return QString::fromStdString(s); }

[[noreturn]] void wrongType(const char *member, const char *expected) {
    throw FormatError(std::string("wallet gradient: \"") + member + "\" must be " + expected);
}

// The reference points into the given object, which must outlive it.
const json &member(const json &object, const char *name) {
    const auto it = object.find(name);
    if (it == object.end()) throw FormatError(std::string("wallet gradient: \"") + name + "\" is missing");
    return *it;
}

// An absent member and a null both mean no value; anything else that is not text throws.
std::optional<QString> optionalText(const json &object, const char *name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) wrongType(name, "text");
    return fromUtf8(it->get<std::string>());
}

double number(const json &object, const char *name) {
    const json &v = member(object, name);
    if (!v.is_number()) wrongType(name, "a number");
    return v.get<double>();
}

// FNV-1a over the id's UTF-8 bytes: fixed for every build, unlike qHash.
std::int32_t hash32(const QString &text) {
    std::uint32_t h = 2166136261u;
    for (const char c : text.toUtf8()) {
        h ^= std::uint8_t(c);
        h *= 16777619u;
    }
    // Hashes from 2147483648 up turn negative: 4294967295 becomes -1. fromWalletId takes the
    // absolute value.
    return std::int32_t(h);
}

} // namespace

// fromWalletId picks by position, so reordering or changing the rows alters the look of wallets
// without a stored gradient. Its draw uses the literal 8, which must match the row count.
const QList<QStringList> &WalletGradient::colorSchemes() {
    static const QList<QStringList> schemes{
        {"#FF6B35", "#FF8C42", "#1A1A1A"}, {"#2E7D32", "#4CAF50", "#0D1F0D"}, {"#1976D2", "#42A5F5", "#0A1929"},
        {"#C2185B", "#E91E63", "#1A0A12"}, {"#F57C00", "#FFA726", "#1F1209"}, {"#7B1FA2", "#AB47BC", "#1A0D1F"},
        {"#0097A7", "#26C6DA", "#0A1A1F"}, {"#D32F2F", "#EF5350", "#1F0A0A"},
    };
    return schemes;
}

// Also picked by position, with the literal 18 as the count; new names need that number raised,
// and moved ones change derived looks.
const QStringList &WalletGradient::backgroundPictures() {
    static const QStringList pictures{
        "background_blue.svg",
        "background_contact.svg",
        "background_fog.svg",
        "background_forest.svg",
        "background_hooked.svg",
        "background_ice.svg",
        "background_northern.svg",
        "background_northern_blue.svg",
        "background_northern_green.svg",
        "background_northern_dark_green.svg",
        "background_ocean.svg",
        "background_orange.svg",
        "background_purple.svg",
        "background_sphere.svg",
        "background_sunrise.svg",
        "background_swirl_green.svg",
        "background_swirl_orange.svg",
        "background_swirl_purple.svg",
    };
    return pictures;
}

json WalletGradient::toJson() const {
    json out = json::object();
    // An unset text is left out instead of written as null; fromJson reads both the same way.
    if (backgroundSvg) out["background_svg"] = stdText(*backgroundSvg);
    if (picturePath) out["picture_path"] = stdText(*picturePath);
    json colorList = json::array();
    for (const auto &c : colors) colorList.push_back(stdText(c));
    out["colors"] = std::move(colorList);
    json stopList = json::array();
    for (double s : stops) stopList.push_back(s);
    out["stops"] = std::move(stopList);
    out["center_x"] = centerX;
    out["center_y"] = centerY;
    out["radius"] = radius;
    out["seed"] = seed;
    return out;
}

WalletGradient WalletGradient::fromJson(const json &object) {
    if (!object.is_object()) throw FormatError("wallet gradient: not a JSON object");
    WalletGradient g;
    g.backgroundSvg = optionalText(object, "background_svg");
    g.picturePath = optionalText(object, "picture_path");
    const json &colors = member(object, "colors");
    if (!colors.is_array()) wrongType("colors", "a list of texts");
    for (const auto &c : colors) {
        if (!c.is_string()) wrongType("colors", "a list of texts");
        g.colors.append(fromUtf8(c.get<std::string>()));
    }
    const json &stops = member(object, "stops");
    if (!stops.is_array()) wrongType("stops", "a list of numbers");
    for (const auto &s : stops) {
        if (!s.is_number()) wrongType("stops", "a list of numbers");
        g.stops.append(s.get<double>());
    }
    g.centerX = number(object, "center_x");
    g.centerY = number(object, "center_y");
    g.radius = number(object, "radius");
    const json &seed = member(object, "seed");
    // is_number_integer also accepts unsigned values, so those above INT64_MAX, such as
    // 9223372036854775808, are turned down before the conversion could make them negative. A 1.0
    // is a floating-point number and fails too.
    if (!seed.is_number_integer() ||
        (seed.is_number_unsigned() && seed.get<std::uint64_t>() > std::uint64_t(INT64_MAX)))
        wrongType("seed", "an integer");
    g.seed = seed.get<std::int64_t>();
    return g;
}

QString WalletGradient::toJsonString() const { return fromUtf8(toJson().dump()); }

// Text that is not JSON and JSON of the wrong shape both end in FormatError, which
// WalletData::gradientFor answers with the derived gradient.
WalletGradient WalletGradient::fromJsonString(const QString &text) {
    // A real gradient is a few hundred bytes.
    constexpr std::size_t kMaxBytes = 64 * 1024;
    const std::optional<json> parsed = JsonText::tryParse(text.toStdString(), kMaxBytes);
    if (!parsed) throw FormatError("wallet gradient: not JSON");
    return fromJson(*parsed);
}

WalletGradient WalletGradient::fromWalletId(const QString &id) {
    // The hash is widened to 64 bits first, because the absolute value of -2147483648 does not fit
    // in 32.
    const qint64 seed = std::llabs(qint64(hash32(id)));
    // The C++ standard fixes the number sequence of mt19937 for a given seed. The standard
    // distributions are not fixed that way, so the draws below use plain arithmetic, which keeps
    // results equal across libraries.
    std::mt19937 random{std::uint32_t(seed)};
    auto below = [&](std::uint32_t n) { return int(random() % n); };
    // Dividing by 2 to the power 32 gives a value from 0 up to, but not including, 1.
    auto unit = [&] { return double(random()) / 4294967296.0; };

    WalletGradient g;
    // The order of draws is part of the result: a draw added or moved before another changes
    // everything after it.
    g.colors = colorSchemes().at(below(8));
    g.backgroundSvg = backgroundPictures().at(below(18));
    const double r1 = unit(), r2 = unit(), r3 = unit();
    // One stop for each of the three colours in a scheme.
    g.stops = {0.0, 0.4, 1.0};
    // The centre lies within -0.3 to 0.3 across and -0.4 to 0.4 down, and the radius within 0.9 to
    // 1.4; draws of 0.5 give 0, 0 and 1.15.
    g.centerX = r1 * 0.6 - 0.3;
    g.centerY = r2 * 0.8 - 0.4;
    g.radius = r3 * 0.5 + 0.9;
    g.seed = seed;
    return g;
}
