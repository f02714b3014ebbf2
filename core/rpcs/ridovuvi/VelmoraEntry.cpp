/*
 * Checks the shape of a registry triple as a whole, then fills an entry from it, with the name
 * taken from the caller's map.
 */
#include "core/rpcs/ridovuvi/VelmoraEntry.h"

#include "core/rpcs/ridovuvi/PayloadJson.h"

VelmoraEntry VelmoraEntry::fromJson(const nlohmann::ordered_json &element, const QHash<QString, QString> *names) {
    // The array and size tests must come first, as the indexing relies on them.
    if (!element.is_array() || element.size() != 3 || !PayloadJson::isInt64(element[0]) || !element[1].is_string() ||
        !element[2].is_object()) {
        throw FormatError("Invalid velmora entry format: " + element.dump());
    }
    VelmoraEntry e;
    e.sequenceId = element[0].get<qint64>();
    e.hash = QString::fromStdString(element[1].get_ref<const std::string &>());
    e.details = VelmoraDetails::fromJson(element[2]);
    if (names) {
        const auto it = names->constFind(e.hash);
        if (it != names->constEnd()) e.plaintextName = *it;
    }
    return e;
}
