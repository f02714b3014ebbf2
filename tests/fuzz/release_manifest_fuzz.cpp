// The release manifest comes from the network: any body either reads or fails
// with FormatError, and a checksum that reads is 64 lower-case hex digits.
#include "core/providers/updates/ReleaseManifest.h"
#include "core/utils/Errors.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const ReleaseManifest manifest = ReleaseManifest::parse(body, "ridovuvi");
        static const QRegularExpression lowerHex(QStringLiteral("^[0-9a-f]{64}$"));
        if (manifest.sha256 && !lowerHex.match(*manifest.sha256).hasMatch()) std::abort();
    } catch (const FormatError &) {}
    return 0;
}
