// Feeds arbitrary text to the decoders of the Ridovuvi node's JSON payloads.
// The first byte picks the payload; the rest is the field's text. Anything
// malformed must end in FormatError or TypeError, never a crash or another
// exception, and what decodes must hold together.
#include "core/rpcs/ridovuvi/RidovuviPayloads.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    try {
        switch (data[0] % 6) {
        case 0: {
            const SidechainUTXOList list = RidovuviPayloads::utxos(text);
            for (const auto &u : list) {
                if (!u || u->outpoint().isNull()) std::abort();
            }
            RidovuviPayloads::controlledRidovuvi(list);
            RidovuviPayloads::velmoraAmounts(list);
            break;
        }
        case 1: {
            QHash<QString, QString> names;
            names.insert(QStringLiteral("ab"), QStringLiteral("name"));
            for (const auto &e : RidovuviPayloads::registry(text, &names)) {
                if (e.plaintextName && e.hash != QLatin1String("ab")) std::abort();
            }
            break;
        }
        case 2:
            for (const auto &a : RidovuviPayloads::auctions(text)) {
                if (a.status.isNull()) std::abort();
            }
            break;
        case 3: RidovuviPayloads::poolState(text); break;
        case 4: {
            const auto price = RidovuviPayloads::price(text);
            if (price && !price->is_object()) std::abort();
            break;
        }
        default: {
            const auto raw = RidovuviPayloads::rawResult(text);
            if (raw) raw->dump();
            break;
        }
        }
    } catch (const FormatError &) {
    } catch (const TypeError &) {}
    return 0;
}
