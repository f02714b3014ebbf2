/*
 * Lays a sidechain summary out as a JSON object and prints it; ordered_json keeps keys as they
 * were first assigned, so moving a line in toMap changes the text.
 */
#include "core/rpcs/sidechain/BlockchainInfo.h"

nlohmann::ordered_json BlockchainInfo::toMap() const {
    nlohmann::ordered_json m = nlohmann::ordered_json::object();
    m["chain"] = chain.toStdString();
    m["blocks"] = blocks;
    m["headers"] = headers;
    m["bestblockhash"] = bestblockhash.toStdString();
    m["difficulty"] = difficulty;
    m["time"] = time;
    m["mediantime"] = mediantime;
    m["verificationprogress"] = verificationprogress;
    m["initialblockdownload"] = initialblockdownload;
    m["chainwork"] = chainwork.toStdString();
    m["size_on_disk"] = sizeOnDisk;
    m["pruned"] = pruned;
    // Starting from an array keeps an empty warning list as [] and not null.
    nlohmann::ordered_json w = nlohmann::ordered_json::array();
    for (const QString &warning : warnings) w.push_back(warning.toStdString());
    m["warnings"] = std::move(w);
    m["startup_message"] = startupMessage.toStdString();
    return m;
}

QString BlockchainInfo::toJson() const { return QString::fromStdString(toMap().dump()); }
