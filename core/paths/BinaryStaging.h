#pragma once

#include "core/config/Binary.h"
#include "core/utils/Logger.h"

#include <QList>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

// Staging of the executables shipped with the application: they are copied
// from the read-only bundle into <app data folder>/assets/bin, where the
// executable lookup finds them. A stamp beside each copy ("<size>:<mtime µs>"
// of the shipped file) lets an unchanged file be skipped; each copy is written
// to a temporary file and renamed into place, so a daemon running from the old
// file never sees a half-written one.

// The folder below the bundle's packaged assets that holds the shipped executables.
inline constexpr const char *kBundleAssetRoot = "bundle_assets";

// Called after each chunk written to the temporary file; throwing aborts the copy.
using ChunkWritten = std::function<void(qint64 bytesSoFar)>;

// <folder of the running executable>/data/<asset root>/assets/bin.
QString embeddedBinDir();

// What is staged, in order: the core executables, the sidechains and the
// Pellix daemon, each under the executable name of its effective recipe.
QList<BinaryPtr> allBinaries();

// Stages the bundle's executables into binDir(appDataFolder).
QCoro::Task<void> copyBinariesFromAssets(std::shared_ptr<Logger> logger, QString appDataFolder);

// Creates destination, removes set-aside "*.old" files there and stages each
// executable found in source. A file that cannot be copied is logged and
// skipped; failing to create the destination throws.
QCoro::Task<void> stageEmbeddedBinaries(std::shared_ptr<Logger> logger, QString source, QString destination,
                                        ChunkWritten onChunk = {});

// Copies source over destination through "<destination>.<pid>-<random>.new"
// and a rename. On failure the temporary file is removed, the destination is
// left as it was, and the failure is rethrown.
QCoro::Task<void> stageBinary(QString destination, QString source, ChunkWritten onChunk = {});

// Deletes the files of folder whose name ends in ".old" (not recursively).
QCoro::Task<void> removeAsideBinaries(QString folder);
