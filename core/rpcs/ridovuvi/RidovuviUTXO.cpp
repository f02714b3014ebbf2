/*
 * Builds one wallet UTXO from the node's object and later answers questions from the output object
 * it keeps. fromJson checks the required members first, then takes kind and value from the content
 * where it can. The content readers velmoraPair and velmoraControlHash return nothing for a shape
 * they do not know, so an unfamiliar content is no error.
 */
#include "core/rpcs/ridovuvi/RidovuviUTXO.h"

#include "core/rpcs/ridovuvi/Outpoint.h"
#include "core/rpcs/ridovuvi/PayloadJson.h"

using PayloadJson::Json;

std::optional<std::pair<QString, qint64>> RidovuviUTXO::velmoraPair(const Json &content) {
    const auto it = content.find("Velmora");
    if (it == content.end() || !it->is_array() || it->size() != 2) return std::nullopt;
    const Json &id = (*it)[0];
    const Json &amount = (*it)[1];
    // ["ab12", 7] gives the pair (ab12, 7); ["ab12", "7"] gives none, since a text is not
    // converted to a number.
    if (!id.is_string() || !PayloadJson::isInt64(amount)) return std::nullopt;
    return std::make_pair(QString::fromStdString(id.get_ref<const std::string &>()), amount.get<qint64>());
}

RidovuviUTXOPtr RidovuviUTXO::fromJson(const Json &object) {
    PayloadJson::object(object, "UTXO");
    const Outpoint outpoint = Outpoint::fromJson(PayloadJson::objectMember(object, "outpoint"));
    const Json &output = PayloadJson::objectMember(object, "output");
    const Json &content = PayloadJson::objectMember(output, "content");

    const auto pair = velmoraPair(content);
    const auto control = content.find("VelmoraControl");
    const auto lp = content.find("AmmLpToken");
    const bool isControl = control != content.end() && control->is_string();
    const bool isLp = lp != content.end() && lp->is_object();

    // make_shared cannot reach the private constructor, hence the plain new.
    std::shared_ptr<RidovuviUTXO> utxo(new RidovuviUTXO());
    // The first match decides, so a Velmora pair outranks a VelmoraControl text, and that outranks
    // an AmmLpToken object.
    utxo->type_ = pair        ? OutpointType::velmora
                  : isControl ? OutpointType::velmoraControl
                  : isLp      ? OutpointType::ammLpToken
                              : outpoint.type;
    utxo->confirmed_ = PayloadJson::optionalBool(object, "confirmed").value_or(true);
    PayloadJson::textMember(output, "address");

    const auto sats = content.find("BitcoinSats");
    // An integer BitcoinSats wins over the token amounts. A control output with none of these
    // members keeps the value 0.
    if (sats != content.end() && PayloadJson::isInt64(*sats)) utxo->valueSats_ = sats->get<qint64>();
    else if (pair) utxo->valueSats_ = pair->second;
    else if (isLp) utxo->valueSats_ = PayloadJson::optionalInt(*lp, "amount").value_or(0);

    utxo->outpoint_ = outpoint.id;
    utxo->output_ = output;
    return utxo;
}

std::optional<QString> RidovuviUTXO::velmoraControlHash() const {
    const auto content = output_.find("content");
    if (content == output_.end() || !content->is_object()) return std::nullopt;
    const auto control = content->find("VelmoraControl");
    if (control == content->end() || !control->is_string()) return std::nullopt;
    return QString::fromStdString(control->get_ref<const std::string &>());
}

bool RidovuviUTXO::sameAs(const SidechainUTXO &other) const {
    const auto *o = dynamic_cast<const RidovuviUTXO *>(&other);
    // ordered_json compares objects with their key order, so the same members in another order
    // count as a change.
    return o && SidechainUTXO::sameAs(other) && output_ == o->output_;
}
