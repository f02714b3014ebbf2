#pragma once

#include "core/config/Binary.h"

#include <QString>

// A readable dump of every field of a descriptor, for snapshot comparisons.
// With skipEmptyTexts, empty OS-map entries ("nothing for this OS") are left
// out, so a descriptor read from JSON (which drops them) compares equal.
QString describeBinary(const Binary &binary, bool skipEmptyTexts = false);
QString describeTable(const NetworkTable &table, bool skipEmptyTexts = false);
