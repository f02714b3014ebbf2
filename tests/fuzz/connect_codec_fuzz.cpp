// Feeds arbitrary bytes to the Connect framing: the envelope reader (cut at a
// position taken from the input), the end-of-stream message and the unary error body.
#include "core/rpcs/transport/ConnectCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype cut = bytes.isEmpty() ? 0 : data[0] % (bytes.size() + 1);

    ConnectCodec::EnvelopeReader reader;
    try {
        reader.append(QByteArrayView(bytes).first(cut));
        while (auto e = reader.next()) {
            if (e->isEndStream()) (void)ConnectCodec::endStreamError(e->data);
        }
        reader.append(QByteArrayView(bytes).sliced(cut));
        while (auto e = reader.next()) {
            if (e->isEndStream()) (void)ConnectCodec::endStreamError(e->data);
        }
    } catch (const ConnectError &) {}
    (void)ConnectCodec::endStreamError(bytes);
    (void)ConnectCodec::errorFromUnaryBody(400 + data[0], bytes);
    return 0;
}
