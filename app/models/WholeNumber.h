#pragma once

#include <QString>
#include <optional>

// A whole number exactly as typed: an optional sign and decimal digits,
// nothing else (no blanks, separators or decimals), within 64 bits. The
// forms trim first where their rules say so.
std::optional<qint64> parseWholeNumber(const QString &text);
