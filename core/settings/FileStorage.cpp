#include "core/settings/FileStorage.h"

#include "core/utils/AtomicFile.h"
#include "core/utils/Behind.h"
#include "core/utils/Clock.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "core/utils/RegularFile.h"
#include "core/utils/StoreText.h"
#include "core/utils/WriterTempFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

using nlohmann::ordered_json;

namespace {

StoreWriteStepHook g_stepHook = nullptr;

void step(const char *name) {
    if (g_stepHook) g_stepHook(name);
}

// Longest pause between two tries of a busy lock. Writers hold it for a few
// milliseconds, so a short poll keeps waits short without busy looping.
constexpr int kMaxLockPollMs = 16;

std::string nativePath(const QString &path) { return QFile::encodeName(path).toStdString(); }

[[noreturn]] void fail(const std::string &what, const QString &path, int err) {
    throw FileSystemError(what + " " + path.toStdString() + ": " + std::strerror(err), path);
}

// Closes a descriptor on every way out of a job; closing the lock file is
// what releases the lock.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

enum class ReadOutcome {
    Missing,
    Read,
    // Read, or looked at, and it is no store: not JSON, not an object of
    // strings, too large, too deep, or not a regular file. Set aside by the
    // next write.
    Unreadable,
    // The system refused to read it (no descriptor left, no permission, an
    // I/O error): it may be a good store, so it is never set aside.
    Failed,
};

struct StoreContent {
    ReadOutcome outcome;
    ordered_json map = ordered_json::object();
    // Why the outcome is Unreadable or Failed, and the system's error of Failed.
    QString why = {};
    int error = 0;
};

// The store as an object of strings. Nothing but a regular file of at most
// StoreText::kMaxBytes is opened or read; the file is never touched.
StoreContent readStore(const QString &path) {
    const RegularFileRead file = RegularFileRead::read(path, qint64(StoreText::kMaxBytes));
    const QString why = file.reason(path, qint64(StoreText::kMaxBytes));
    switch (file.outcome) {
    case RegularFileRead::Outcome::Read: break;
    case RegularFileRead::Outcome::Missing: return {ReadOutcome::Missing, ordered_json::object()};
    case RegularFileRead::Outcome::NotRegular:
    case RegularFileRead::Outcome::TooLarge: return {ReadOutcome::Unreadable, ordered_json::object(), why};
    case RegularFileRead::Outcome::Failed: return {ReadOutcome::Failed, ordered_json::object(), why, file.error};
    }
    std::optional<ordered_json> map =
        StoreText::decode(std::string_view(file.bytes.constData(), size_t(file.bytes.size())));
    if (!map)
        return {ReadOutcome::Unreadable, ordered_json::object(), path + QStringLiteral(" is not a settings store")};
    return {ReadOutcome::Read, std::move(*map), QString()};
}

// The store file as stat() sees it: a replacement (a new inode) or any
// change of its content (size, change time) gives another identity.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileIdentity &o) const {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::optional<FileIdentity> identityOf(const QString &path) {
    struct stat st;
    if (::stat(nativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// File times advance in coarse ticks: a change made in the same tick as the
// one a read saw could leave the identity as it was. Content is kept only
// when its change time lies this far before the read began, so any later
// change has a later time.
constexpr qint64 kSettledNs = 50'000'000;

bool settledBefore(const FileIdentity &id, const timespec &readAt) {
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return ns(id.changed) + kSettledNs <= ns(readAt) && ns(id.modified) + kSettledNs <= ns(readAt);
}

// Renames an unreadable store to settings.json.unreadable-<ms> so the fresh
// store written next never destroys it.
void setAside(const QString &path, qint64 nowMs) {
    qint64 ms = nowMs;
    QString aside;
    struct stat st;
    do {
        aside = path + QStringLiteral(".unreadable-") + QString::number(ms++);
    } while (::lstat(nativePath(aside).c_str(), &st) == 0);
    if (::rename(nativePath(path).c_str(), nativePath(aside).c_str()) != 0) {
        fail("Cannot set aside the unreadable settings file", path, errno);
    }
}

ordered_json readStoreForWrite(const QString &path, qint64 nowMs, QString &why) {
    StoreContent content = readStore(path);
    why = content.why;
    switch (content.outcome) {
    case ReadOutcome::Missing:
    case ReadOutcome::Read: return std::move(content.map);
    case ReadOutcome::Unreadable: break;
    case ReadOutcome::Failed: fail("Cannot read the settings file", path, content.error);
    }
    setAside(path, nowMs);
    return ordered_json::object();
}

int openLockFile(const QString &lockPath) {
    const int fd = ::open(nativePath(lockPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("Cannot open the settings lock file", lockPath, errno);
    return fd;
}

// Tries once to take the whole-file write lock. An open-file-description lock
// conflicts with the sibling's classic fcntl locks and with a second store over
// the same file in this process, and is dropped when the descriptor closes or
// the process ends.
bool tryLock(int fd, const QString &lockPath) {
    struct flock request;
    std::memset(&request, 0, sizeof request);
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;
    while (::fcntl(fd, F_OFD_SETLK, &request) != 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        fail("Cannot lock the settings lock file", lockPath, errno);
    }
    return true;
}

// Writes settings.json.<pid>.tmp, flushes it to disk and renames it over the
// store, so readers see the old or the new content and never a mixture. The
// caller removed the leftovers of killed writers under the lock.
void replaceStore(const QString &path, const std::string &text) {
    AtomicFileOptions options;
    options.removeStale = false;
    options.keepMode = false;
    options.folderFlushRequired = true;
    options.step = step;
    try {
        writeFileAtomically(path, QByteArray::fromRawData(text.data(), qsizetype(text.size())), options);
    } catch (const AtomicFileError &e) {
        using Stage = AtomicFileError::Stage;
        switch (e.stage()) {
        case Stage::Create: fail("Cannot write the settings file", e.temporaryPath(), e.error());
        case Stage::Flush: fail("Cannot flush the settings file", path, e.error());
        case Stage::Rename: fail("Cannot replace the settings file", path, e.error());
        case Stage::FlushFolder: fail("Cannot flush the settings folder", QFileInfo(path).absolutePath(), e.error());
        case Stage::KeepMode:
        case Stage::Write:
        case Stage::Close: break;
        }
        fail("Cannot write the settings file", path, e.error());
    }
}

std::optional<QString> member(const ordered_json &map, const std::string &key) {
    const auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// One try of a write, on a pool thread: the caller on the main thread
// waits on its timer while another writer holds the lock.
struct WriteTry {
    bool locked = false;
    QString why;
    std::exception_ptr error;
};

WriteTry tryWrite(const QString &path, const QString &key, const KeyValueStore::Transform &transform, qint64 nowMs) {
    WriteTry result;
    try {
        const QString lockPath = path + QStringLiteral(".lock");
        Descriptor lock(openLockFile(lockPath));
        if (!tryLock(lock.get(), lockPath)) return result;
        result.locked = true;
        // settings.json.<pid>.tmp files of writers killed between writing and
        // renaming. A writer only makes one while it holds the lock, which we
        // hold now, so any whose writer is gone (or over an hour old) is garbage.
        WriterTempFiles::removeStale(path, 0, nowMs);
        ordered_json map = readStoreForWrite(path, nowMs, result.why);
        const std::string name = key.toStdString();
        // An existing member keeps its position; a new one goes to the end.
        map[name] = transform(member(map, name)).toStdString();
        replaceStore(path, StoreText::encode(map));
    } catch (...) {
        result.locked = true;
        result.error = std::current_exception();
    }
    return result;
}

// One asked-for write. `settled` is set on the thread that made it (or
// failed it for good), so the end of the program knows which to make still.
struct PendingWrite {
    PendingWrite(QString k, KeyValueStore::Transform t) : key(std::move(k)), transform(std::move(t)) {}
    QString key;
    KeyValueStore::Transform transform;
    std::shared_ptr<Completion> done = std::make_shared<Completion>();
    std::atomic<bool> settled{false};
};

QCoro::Task<void> runWrite(QString path, std::shared_ptr<PendingWrite> write,
                           std::shared_ptr<FileStorage::Report> report) {
    int pauseMs = 1;
    // Made already when the end of the program made it and the loop ran on.
    while (!write->settled) {
        const qint64 nowMs = Clock::instance().nowMs();
        // The disk waits (open, lock, read, write, fsync, rename) off the event loop.
        // A named work, not a temporary: the compiler destroys a lambda
        // temporary of a co_await expression twice.
        const auto work = [=] {
            if (write->settled) return WriteTry{true};
            WriteTry attempt = tryWrite(path, write->key, write->transform, nowMs);
            if (attempt.locked) write->settled = true;
            return attempt;
        };
        WriteTry attempt = co_await Behind::run(work, Behind::pool());
        report->note(attempt.why);
        if (attempt.error) std::rethrow_exception(attempt.error);
        if (attempt.locked) co_return;
        // The holder is another process or store; it keeps it for a few milliseconds.
        co_await QCoro::sleepFor(std::chrono::milliseconds(pauseMs));
        pauseMs = std::min(pauseMs * 2, kMaxLockPollMs);
    }
}

KeyValueStore::Transform constant(QString text) {
    return [text = std::move(text)](const std::optional<QString> &) { return text; };
}

} // namespace

// The queue of one store's writes, in call order; its front is the one being
// made. Held by the store and by the drain that works through it.
struct FileStorage::Writes {
    QString path;
    std::shared_ptr<Report> report;
    // The last store read whole, with the identity it had: a read of an
    // unchanged file answers from it without opening the file.
    struct Snapshot {
        FileIdentity identity;
        ordered_json map;
    };
    std::optional<Snapshot> snapshot;
    std::deque<std::shared_ptr<PendingWrite>> queue;
    bool draining = false;
};

namespace {

// Every queue of the process, for the end of the program; main thread only.
std::vector<std::weak_ptr<FileStorage::Writes>> &allWrites() {
    static std::vector<std::weak_ptr<FileStorage::Writes>> queues;
    return queues;
}

QCoro::Task<void> drain(std::shared_ptr<FileStorage::Writes> writes) {
    while (!writes->queue.empty()) {
        const std::shared_ptr<PendingWrite> write = writes->queue.front();
        std::exception_ptr error;
        try {
            co_await runWrite(writes->path, write, writes->report);
        } catch (...) {
            error = std::current_exception();
        }
        writes->queue.pop_front();
        // Its caller may queue the next write from here.
        write->done->complete(error);
    }
    writes->draining = false;
}

// A write made on the calling thread, at the end of the program.
void writeNow(const QString &path, PendingWrite &write, const QDeadlineTimer &deadline) {
    int pauseMs = 1;
    while (!write.settled) {
        const WriteTry attempt = tryWrite(path, write.key, write.transform, Clock::instance().nowMs());
        if (attempt.locked) {
            write.settled = true;
            return;
        }
        if (deadline.hasExpired()) return;
        ::usleep(useconds_t(pauseMs) * 1000);
        pauseMs = std::min(pauseMs * 2, kMaxLockPollMs);
    }
}

} // namespace

void setStoreWriteStepHook(StoreWriteStepHook hook) { g_stepHook = hook; }

void FileStorage::Report::note(const QString &why) {
    if (why == last_) return;
    last_ = why;
    if (!why.isEmpty()) Logger::fromLocator()->w(QStringLiteral("FileStorage: reading as empty: ") + why);
}

FileStorage::FileStorage(QString settingsPath)
    : path_(std::move(settingsPath)), report_(std::make_shared<Report>()), writes_(std::make_shared<Writes>()) {
    writes_->path = path_;
    writes_->report = report_;
    auto &all = allWrites();
    std::erase_if(all, [](const std::weak_ptr<Writes> &w) { return w.expired(); });
    all.push_back(writes_);
}

QCoro::Task<std::optional<QString>> FileStorage::getString(QString key) {
    const std::optional<FileIdentity> identity = identityOf(path_);
    std::optional<Writes::Snapshot> &snapshot = writes_->snapshot;
    if (identity && snapshot && snapshot->identity == *identity) co_return member(snapshot->map, key.toStdString());
    timespec readAt{};
    ::clock_gettime(CLOCK_REALTIME, &readAt);
    StoreContent content = readStore(path_);
    report_->note(content.why);
    snapshot.reset();
    if (content.outcome == ReadOutcome::Read && identity && identityOf(path_) == identity &&
        settledBefore(*identity, readAt)) {
        snapshot = Writes::Snapshot{*identity, content.map};
    }
    co_return member(content.map, key.toStdString());
}

QCoro::Task<void> FileStorage::setString(QString key, QString text) {
    return update(std::move(key), constant(std::move(text)));
}

QCoro::Task<void> FileStorage::update(QString key, Transform transform) {
    auto write = std::make_shared<PendingWrite>(std::move(key), std::move(transform));
    const std::shared_ptr<Completion> done = write->done;
    writes_->queue.push_back(std::move(write));
    if (!writes_->draining) {
        writes_->draining = true;
        detach(drain(writes_), QStringLiteral("FileStorage.drain"));
    }
    co_await done->wait();
}

void FileStorage::finishWrites(int limitMs) {
    const QDeadlineTimer deadline(limitMs);
    // The writes on their way end on the background pool.
    Behind::pool()->waitForDone(int(std::max<qint64>(deadline.remainingTime(), 0)));
    for (const std::weak_ptr<Writes> &weak : allWrites()) {
        const std::shared_ptr<Writes> writes = weak.lock();
        if (!writes) continue;
        for (const std::shared_ptr<PendingWrite> &write : writes->queue) {
            try {
                writeNow(writes->path, *write, deadline);
            } catch (...) {
                // Failed for good, as it would have in its turn.
                write->settled = true;
            }
        }
    }
}
