/*
 * Decodes digit pairs in one pass; digitValue marks a bad character with -1, which hexDecode turns
 * into an exception.
 */
#include "core/utils/Hex.h"

namespace {

int digitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

} // namespace

QByteArray hexDecode(const QString &text) {
    // Checked first, so that text[i + 1] exists throughout the loop.
    if (text.size() % 2 != 0) throw HexFormatError("Invalid input length, must be even.", text.size());
    QByteArray out(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = digitValue(text[i]);
        if (high < 0) throw HexFormatError("Invalid hexadecimal character.", i);
        const int low = digitValue(text[i + 1]);
        if (low < 0) throw HexFormatError("Invalid hexadecimal character.", i + 1);
        // "4f" gives 4 and 15: 4 * 16 + 15 = 79.
        out[i / 2] = char((high << 4) | low);
    }
    return out;
}
