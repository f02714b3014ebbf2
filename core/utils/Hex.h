#pragma once

#include "core/utils/Errors.h"

#include <QByteArray>
#include <QString>

// Text that is not hexadecimal; offset is where decoding stopped.
class HexFormatError : public FormatError {
public:
    HexFormatError(const std::string &message, qsizetype offset) : FormatError(message), offset_(offset) {}
    qsizetype offset() const { return offset_; }

private:
    qsizetype offset_;
};

// Two digits per byte, high digit first, either case. Throws HexFormatError:
// "Invalid input length, must be even." at the length, or "Invalid
// hexadecimal character." at the index of the first bad character.
QByteArray hexDecode(const QString &text);
