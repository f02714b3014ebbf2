#pragma once

#include "core/rpcs/sidechain/SidechainUTXO.h"

#include <nlohmann/json.hpp>
#include <optional>

class RidovuviUTXO;
using RidovuviUTXOPtr = std::shared_ptr<const RidovuviUTXO>;

// One UTXO of the Ridovuvi node's wallet, with its output object as the node
// sent it.
class RidovuviUTXO final : public SidechainUTXO {
public:
    // Throws FormatError for an unknown outpoint kind and TypeError for a
    // member of the wrong type or a missing required one.
    static RidovuviUTXOPtr fromJson(const nlohmann::ordered_json &object);

    QString outpoint() const override { return outpoint_; }
    qint64 valueSats() const override { return valueSats_; }
    OutpointType type() const override { return type_; }
    bool confirmed() const override { return confirmed_; }
    bool sameAs(const SidechainUTXO &other) const override;

    const nlohmann::ordered_json &output() const { return output_; }
    // The asset id of a control output.
    std::optional<QString> velmoraControlHash() const;

    // The (asset id, amount) of a content's "Velmora" member when it is an
    // array of a text and an integer; any other shape is no pair.
    static std::optional<std::pair<QString, qint64>> velmoraPair(const nlohmann::ordered_json &content);

private:
    RidovuviUTXO() = default;

    QString outpoint_;
    qint64 valueSats_ = 0;
    OutpointType type_ = OutpointType::regular;
    bool confirmed_ = true;
    nlohmann::ordered_json output_;
};
