#pragma once

#include "core/utils/Errors.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/types.h>

// How writeFileAtomically writes one file. Every write goes to a temporary
// file beside the file, is flushed to disk and renamed over the file, so
// readers see the old or the new content and never a part.
struct AtomicFileOptions {
    enum class Temp {
        // <file>.<pid>.tmp from the start: a writer killed before its rename
        // leaves it for the next write to remove (WriterTempFiles), as the
        // sibling wallet's writers of the files we share do.
        Named,
        // No name until it is whole (O_TMPFILE, then <file>.<pid>.tmp just
        // before the rename): a killed writer leaves nothing. Falls back to
        // Named where the file system has no unnamed files.
        Unnamed,
    };
    Temp temp = Temp::Named;
    // Before writing, removes the temporary files of writers that are gone or
    // over an hour old, and, with legacySuffixLength, the earlier writer's
    // <file>.<that many letters or digits> over an hour old.
    bool removeStale = true;
    int legacySuffixLength = 0;
    // The mode of a new file, before the umask.
    mode_t newFileMode = 0644;
    // A file that exists keeps its mode.
    bool keepMode = true;
    // Execute permission for everyone on top of the mode (staged executables).
    bool executable = false;
    // A symbolic link stays; the file it names gets the content.
    bool followLinks = false;
    // After the rename the folder is flushed too; when set, a folder that
    // cannot be flushed fails the write (a file system that cannot flush
    // folders at all aside).
    bool folderFlushRequired = false;
    // Told "written", "flushed" and "renamed" as the write passes them.
    void (*step)(const char *name) = nullptr;

    // A file of our own that nothing else writes (pid files, stamps, a
    // node's configuration): no name until whole, a new file 0666 before the
    // umask, an existing one keeps its mode, a link keeps pointing at it.
    static AtomicFileOptions unnamed() {
        AtomicFileOptions o;
        o.temp = Temp::Unnamed;
        o.newFileMode = 0666;
        o.followLinks = true;
        return o;
    }
};

// A failed atomic write: what failed and the system's error number. The
// temporary file is gone; the file is as it was unless the stage is FlushFolder.
class AtomicFileError : public FileSystemError {
public:
    enum class Stage { Create, KeepMode, Write, Flush, Close, Rename, FlushFolder };
    AtomicFileError(Stage stage, int error, const QString &path, const QString &temporaryPath);
    Stage stage() const { return stage_; }
    int error() const { return error_; }
    const QString &temporaryPath() const { return temporaryPath_; }

private:
    Stage stage_;
    int error_;
    QString temporaryPath_;
};

// Hands fill a writer of bytes; whatever fill throws ends the write with the
// temporary file removed and is rethrown.
using AtomicFileWrite = std::function<void(const char *data, qint64 size)>;
using AtomicFileFill = std::function<void(const AtomicFileWrite &write)>;

// Replaces path with bytes; throws AtomicFileError
// ("cannot write <path>: <what>: <system error>").
void writeFileAtomically(const QString &path, const QByteArray &bytes, const AtomicFileOptions &options = {});
void writeFileAtomically(const QString &path, const AtomicFileFill &fill, const AtomicFileOptions &options = {});
