// Hexadecimal text from users and the node: decoding either succeeds with the
// bytes Qt's own decoder gives, or stops with an offset inside the text.
#include "core/utils/Hex.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(const QString &text) {
    try {
        const QByteArray bytes = hexDecode(text);
        if (bytes != QByteArray::fromHex(text.toLatin1()) || bytes.size() * 2 != text.size()) std::abort();
    } catch (const HexFormatError &e) {
        if (e.offset() < 0 || e.offset() > text.size()) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto *chars = reinterpret_cast<const char *>(data);
    check(QString::fromUtf8(chars, qsizetype(size)));
    check(QString::fromLatin1(chars, qsizetype(size)));
    return 0;
}
