#pragma once

#include <QString>
#include <QtGlobal>

// The temporary files of writers that replace a shared file in one rename.
// Each is named after its writer, <file>.<pid>.tmp, so that the next writer
// can tell the leftover of a writer that was killed before its rename from
// the file of one that is still writing.
namespace WriterTempFiles {

// A leftover this old is garbage whoever wrote it: no write takes an hour.
inline constexpr qint64 kStaleMs = 60 * 60 * 1000;

// <file>.<our pid>.tmp
QString pathFor(const QString &file);

// Removes <file>.<pid>.tmp files whose writer is gone or that are older than
// an hour, and, when legacySuffixLength is given, <file>.<that many letters
// or digits> files older than an hour (the names of an earlier writer that
// did not record its pid). Best effort: what cannot be removed stays.
void removeStale(const QString &file, int legacySuffixLength = 0);
// The same, aging files against nowMs: for a writer off the main thread,
// which reads the clock before it starts.
void removeStale(const QString &file, int legacySuffixLength, qint64 nowMs);

} // namespace WriterTempFiles
