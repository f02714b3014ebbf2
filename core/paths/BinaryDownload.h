#pragma once

#include "core/config/Binary.h"

#include <qcoro/qcorotask.h>

// The executable of binary below appDir (candidates in BinaryPaths.h).
// Throws StateError("Binary not found") when none of them is a runnable file.
QCoro::Task<QString> resolveBinaryPath(BinaryPtr binary, QString appDir);

// Refreshes what is known locally of an executable's installed file. Neither
// operation raises: a failure is logged and the descriptor comes back as it was.

// A copy whose metadata carries the resolved executable, its modification time
// and whether it lies inside appDir; no file found gives none of them.
QCoro::Task<BinaryPtr> updateLocalMetadata(BinaryPtr binary, QString appDir);
// The same refresh, keeping the given descriptor's remote timestamp.
QCoro::Task<BinaryPtr> updateMetadata(BinaryPtr binary, QString appDir);
