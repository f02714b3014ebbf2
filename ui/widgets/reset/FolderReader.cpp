/*
 * Lists a folder in short turns of the event loop and hands over the sorted result in one signal.
 * start() queues the first step(); each step goes on from what State holds and, when its time is
 * up, queues the next one and returns. The phases run in a fixed order: names go into a bounded
 * heap, the heap is drained into a sorted list, then the kind of each kept entry is found.
 */
#include "ui/widgets/reset/FolderReader.h"

#include "ui/widgets/reset/TreeNode.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <queue>
#include <sys/stat.h>

namespace {
// Compared by name alone, so the queue's top is the largest kept name, the first to be dropped.
struct Seen {
    QString name;
    unsigned char type = DT_UNKNOWN;
    bool operator<(const Seen &o) const { return name < o.name; }
};
} // namespace

struct FolderReader::State {
    DIR *dir = nullptr;
    // The smallest names seen so far, largest on top.
    std::priority_queue<Seen> kept;
    qint64 more = 0;
    // After the listing: the kept entries in order, and how many are typed.
    std::vector<Seen> sorted;
    QList<Entry> entries;
    size_t typed = 0;
    bool listing = true;
};

FolderReader::FolderReader(QString folder, int maxEntries, QObject *parent)
    : QObject(parent), folder_(std::move(folder)), maxEntries_(maxEntries), state_(std::make_unique<State>()) {}

FolderReader::~FolderReader() {
    if (state_->dir) ::closedir(state_->dir);
}

void FolderReader::start() {
    state_->dir = ::opendir(QFile::encodeName(folder_).constData());
    // With listing off, the step falls through the other phases and finished still comes from the
    // event loop, with no entries.
    if (!state_->dir) state_->listing = false;
    scheduleStep();
}

void FolderReader::scheduleStep() { QMetaObject::invokeMethod(this, &FolderReader::step, Qt::QueuedConnection); }

void FolderReader::step() {
    if (finished_) return;
    ++steps_;
    QElapsedTimer spent;
    spent.start();
    State &s = *state_;
    int sinceCheck = 0;
    auto outOfTime = [&] {
        // The clock is read at every 64th call only, so 63 entries pass before a step can yield
        // here.
        if (++sinceCheck < 64) return false;
        sinceCheck = 0;
        return spent.elapsed() >= kStepBudgetMs;
    };
    while (s.listing) {
        if (outOfTime()) return scheduleStep();
        errno = 0;
        dirent *e = ::readdir(s.dir);
        if (!e) {
            // The end, or a folder that stopped being readable: what was read stays.
            s.listing = false;
            ::closedir(s.dir);
            s.dir = nullptr;
            break;
        }
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        Seen seen{QFile::decodeName(e->d_name), e->d_type};
        // With room for 3 and the names d, b, a, c read in turn, c pushes out d: a, b and c stay
        // and more is 1.
        if (int(s.kept.size()) < maxEntries_) {
            s.kept.push(std::move(seen));
        } else if (seen < s.kept.top()) {
            s.kept.pop();
            s.kept.push(std::move(seen));
            ++s.more;
        } else {
            ++s.more;
        }
    }
    // Runs once, as the heap is empty afterwards. It pops the largest name first, hence the
    // reversal.
    if (s.sorted.empty() && !s.kept.empty()) {
        s.sorted.reserve(s.kept.size());
        while (!s.kept.empty()) {
            s.sorted.push_back(s.kept.top());
            s.kept.pop();
        }
        std::reverse(s.sorted.begin(), s.sorted.end());
        return scheduleStep();
    }
    const QString base = folder_.endsWith(QLatin1Char('/')) ? folder_ : folder_ + QLatin1Char('/');
    while (s.typed < s.sorted.size()) {
        if (outOfTime()) return scheduleStep();
        const Seen &seen = s.sorted[s.typed++];
        Entry entry{seen.name, base + seen.name, false, false};
        bool dir = seen.type == DT_DIR;
        // Some file systems give no type in the listing. If lstat fails, the entry stays in the
        // result as a non-folder.
        if (seen.type == DT_UNKNOWN) {
            struct stat st;
            dir = ::lstat(QFile::encodeName(entry.path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entry.isDirectory = dir;
        if (dir) entry.hasEntries = TreeNode::folderHasEntries(entry.path);
        s.entries.append(std::move(entry));
    }
    finish();
}

void FolderReader::finish() {
    finished_ = true;
    emit finished(state_->entries, state_->more);
}
