/*
 * Keeps chains_config.json in memory and builds descriptors from it on request. create() puts a
 * seed in place if the file is missing, runs the migrations, loads the document and only then
 * starts watching, so that its own writes do not come back as changes. Folder and file events pass
 * through a stamp comparison and a short timer to reloadConfig, which swaps document_ and notifies
 * the listeners when the content differs. The build methods read document_ afresh on each call, so
 * descriptors handed out earlier keep their old values.
 */
#include "core/config/ChainsConfigProvider.h"

#include "core/config/BinaryJson.h"
#include "core/utils/AtomicFile.h"
#include "core/utils/Clock.h"
#include "core/utils/DevelopmentLog.h"
#include "core/utils/Environment.h"
#include "core/utils/Errors.h"
#include "core/utils/JsonText.h"
#include "core/utils/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>
#include <vector>

using Json = nlohmann::ordered_json;

namespace {

const QString kFileName = QStringLiteral("chains_config.json");

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

// The migrations, the first load and the reloads read the file through here and so share one size
// cap.
QByteArray readFile(const QString &path) { return readRegularFile(path, ChainsConfigProvider::kMaxFileBytes); }

// One hook for the whole process; while it is null, the steps of a write go unreported.
ChainsConfigWriteStepHook g_stepHook = nullptr;

void step(const char *name) {
    if (g_stepHook) g_stepHook(name);
}

// The earlier writer's temporary files were <file>.XXXXXX.
constexpr int kLegacyTempSuffixLength = 6;

// Temp file, flush to disk, rename: readers see the old or the new file, never
// a part. The temp file is <file>.<pid>.tmp, so that the next write (ours or
// another start's) removes what a writer killed before its rename left in
// the folder we share with the sibling wallet.
void writeChainsFile(const QString &path, const QByteArray &bytes) {
    AtomicFileOptions options;
    options.legacySuffixLength = kLegacyTempSuffixLength;
    options.step = step;
    writeFileAtomically(path, bytes, options);
}

Json decodeObject(const QByteArray &bytes, const QString &what) {
    Json doc = JsonText::parse(std::string_view(bytes.constData(), size_t(bytes.size())),
                               size_t(ChainsConfigProvider::kMaxFileBytes));
    // The callers go on to use find() and member access on the result, so any other JSON value is
    // refused here.
    if (!doc.is_object()) throw FormatError((what + " is not a JSON object").toStdString());
    return doc;
}

// Objects are compared member by member whatever their order; arrays and
// scalars by value. Walks a list of pairs instead of recursing, and finds
// members through an index, so neither depth nor width makes it slow.
bool sameContent(const Json &first, const Json &second) {
    std::vector<std::pair<const Json *, const Json *>> pending{{&first, &second}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (a->is_object() && b->is_object()) {
            // Equal sizes make the one-way search below enough: if each member of a is found in b,
            // b has no room for an extra one.
            if (a->size() != b->size()) return false;
            // The index holds views and pointers into b, which is valid because neither document
            // changes during the comparison.
            std::unordered_map<std::string_view, const Json *> members;
            members.reserve(b->size());
            for (auto it = b->begin(); it != b->end(); ++it) members.emplace(it.key(), &it.value());
            for (auto it = a->begin(); it != a->end(); ++it) {
                const auto other = members.find(it.key());
                if (other == members.end()) return false;
                pending.emplace_back(&it.value(), other->second);
            }
        } else if (a->is_array() && b->is_array()) {
            if (a->size() != b->size()) return false;
            for (size_t i = 0; i < a->size(); ++i) pending.emplace_back(&(*a)[i], &(*b)[i]);
        } else if (a->is_structured() || b->is_structured() || *a != *b) {
            // Covers an object set against an array, a container against a scalar, and two unequal
            // scalars.
            return false;
        }
    }
    return true;
}

// Members of patch win. Only two objects are merged; arrays and scalars are replaced whole. {"a":
// {"x": 1, "y": 2}} patched with {"a": {"y": 3}} gives {"a": {"x": 1, "y": 3}}. A null in the
// patch is stored as null and does not remove the member.
void _deepMerge(Json &target, const Json &patch) {
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        auto existing = target.find(it.key());
        if (existing != target.end() && existing->is_object() && it.value().is_object()) {
            _deepMerge(*existing, it.value());
        } else {
            target[it.key()] = it.value();
        }
    }
}

// The document's "version": an integer, or 0 when absent or null.
qint64 documentVersion(const Json &doc) {
    auto it = doc.find("version");
    if (it == doc.end() || it->is_null()) return 0;
    if (!it->is_number_integer()) throw FormatError("\"version\" is not an integer");
    return it->get<qint64>();
}

// Applies the pending migrations to a copy in memory and writes the file once at the end, so an
// error in any of them leaves the configuration as it was. Errors are logged and not passed on,
// and start-up continues with the old file.
void _runMigrations(const QString &file, const ChainsConfigAssets &assets, Logger &logger) {
    try {
        const QByteArray original = readFile(file);
        Json doc = decodeObject(original, file);
        const qint64 version = documentVersion(doc);

        QList<int> found;
        for (int n = 1; n <= ChainsConfigAssets::kMaxMigration; ++n) {
            try {
                assets.read(ChainsConfigAssets::migrationName(n));
            } catch (const FileSystemError &) {
                // The numbers have to run without a gap: with 001, 002 and 004 packaged, the
                // search ends at 003 and 004 is not found.
                break;
            }
            found.append(n);
        }
        QList<int> pending;
        // At version 2 with four migrations found, 3 and 4 are pending. Nothing here sets the new
        // version, so a migration has to bring its own "version" or it will be applied again at
        // the next start.
        for (int n : found)
            if (n > version) pending.append(n);
        if (pending.isEmpty()) return;

        logger.i(QStringLiteral("Config version %1 → %2: applying migrations").arg(version).arg(pending.last()));
        bool replaced = false;
        for (int n : pending) {
            const QString name = ChainsConfigAssets::migrationName(n);
            Json migration = decodeObject(assets.read(name).toUtf8(), name);
            auto kind = migration.find("migration");
            if (kind != migration.end() && *kind == "patch") {
                // The marker only tells how to apply the document and must not be merged into the
                // user's file.
                migration.erase("migration");
                _deepMerge(doc, migration);
            } else {
                // Also discards what earlier migrations of this run have merged, since the new
                // document takes the place of the old one.
                doc = std::move(migration);
                replaced = true;
            }
        }
        // Indenting a deep document multiplies its size; a rewrite past the
        // cap would be a file that no later start could read.
        const std::string text = JsonText::dumpIndented(doc, size_t(ChainsConfigProvider::kMaxFileBytes));
        // A replacement drops whatever the user changed in the file: keep the
        // replaced text beside it first (the newest one only), or migrate nothing.
        if (replaced) writeChainsFile(file + QStringLiteral(".bak"), original);
        writeChainsFile(file, QByteArray::fromStdString(text));
    } catch (const std::exception &e) {
        logger.w(QStringLiteral("Migration failed (config unchanged): ") + errorText(e));
    }
}

} // namespace

void setChainsConfigWriteStepHook(ChainsConfigWriteStepHook hook) { g_stepHook = hook; }

QByteArray ChainsConfigProvider::fallbackText() { return QByteArrayLiteral(R"({"version": 1, "binaries": {}})"); }

ChainsConfigProvider::ChainsConfigProvider(QString file, std::shared_ptr<Logger> logger)
    : logger_(std::move(logger)), file_(std::move(file)) {}

ChainsConfigProvider::~ChainsConfigProvider() = default;

QCoro::Task<std::shared_ptr<ChainsConfigProvider>> ChainsConfigProvider::create(QString folder, bool paranoidMode,
                                                                                ChainsConfigAssets assets,
                                                                                std::shared_ptr<Logger> logger) {
    if (!logger) logger = makeDevelopmentLogger(Logger::Level::Info);
    const QString file = QDir(folder).filePath(kFileName);

    // A file that exists is never overwritten by the seed, whatever it contains.
    if (!QFileInfo::exists(file)) {
        try {
            writeChainsFile(file, assets.read(ChainsConfigAssets::seedName()).toUtf8());
        } catch (const std::exception &e) {
            logger->w(QStringLiteral("Failed to copy seed config from assets: ") + errorText(e));
            // Outside any try: if this write fails too, the exception leaves create() and there is
            // no provider. The fallback has version 1, so migrations from 2 upwards can still run
            // on it.
            writeChainsFile(file, fallbackText());
        }
    }

    if (paranoidMode) {
        logger->i(QStringLiteral("Paranoid mode: skipping chains_config.json migrations"));
    } else {
        _runMigrations(file, assets, *logger);
    }

    std::shared_ptr<ChainsConfigProvider> provider(new ChainsConfigProvider(file, logger));
    provider->loadConfig();
    provider->setupFileWatcher();
    co_return provider;
}

void ChainsConfigProvider::loadConfig() {
    try {
        // The parsed object is assigned only on success.
        document_ = decodeObject(readFile(file_), file_);
    } catch (const std::exception &e) {
        logger_->e(QStringLiteral("Failed to load chains config: ") + errorText(e));
        // With no binaries in the document, lookups find nothing and resolveFromConfig uses its
        // defaults. The unreadable file itself is left untouched.
        document_ = Json::parse(fallbackText().constData());
    }
}

ChainsConfigProvider::FileStamp ChainsConfigProvider::stampOfFile() const {
    struct stat st {};
    FileStamp s;
    // A file that cannot be examined gives the same stamp as one that is not there.
    if (::stat(QFile::encodeName(file_).constData(), &st) != 0) return s;
    s.exists = true;
    // A rename into place brings another inode, which reveals a replaced file even when size and
    // time are equal.
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return s;
}

void ChainsConfigProvider::setupFileWatcher() {
    if (Environment::isInTest()) return;
    const QString folder = QFileInfo(file_).absolutePath();
    auto *watcher = new QFileSystemWatcher(this);
    if (!watcher->addPath(folder)) {
        delete watcher;
        logger_->w(QStringLiteral("Failed to setup file watcher for chains config: cannot watch ") + folder);
        return;
    }
    watcher_ = watcher;
    debounce_ = new Timer(this);
    // Folder and file events both end at this one timer, so the several events of a single save
    // can share a reload.
    debounce_->setSingleShot(true);
    debounce_->setInterval(kDebounceMs);
    connect(debounce_, &Timer::timeout, this, [this] { reloadConfig(); });
    // Folder events: the file was created or another program renamed a new
    // version into place. File events: it was written in place.
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, [this] { onDirectoryChanged(); });
    connect(watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString &p) { onFileChanged(p); });
    // The starting point for onDirectoryChanged: without it, the first change to a neighbouring
    // file would look like a new configuration.
    lastStamp_ = stampOfFile();
    watchFileIfPresent();
}

void ChainsConfigProvider::watchFileIfPresent() {
    // Called after every event, so it has to skip a path that is already watched.
    if (!watcher_ || watcher_->files().contains(file_)) return;
    if (QFileInfo::exists(file_)) watcher_->addPath(file_);
}

void ChainsConfigProvider::onDirectoryChanged() {
    // Other files in the folder (settings, the auth cookie) change too; only a
    // new or replaced chains_config.json counts.
    const FileStamp now = stampOfFile();
    const bool changed = now.exists && !(now == lastStamp_);
    // Stored even when the file has vanished. Its removal triggers no reload and the last document
    // stays in use, but its return then differs from the stored stamp and does.
    lastStamp_ = now;
    watchFileIfPresent();
    if (changed) scheduleReload();
}

void ChainsConfigProvider::onFileChanged(const QString &path) {
    if (QFileInfo(path).fileName() != kFileName) return;
    // Taken here as well, so that a folder event for the same change finds an equal stamp and is
    // ignored.
    lastStamp_ = stampOfFile();
    // A replaced file drops out of the watch list; watch the new one.
    watchFileIfPresent();
    if (lastStamp_.exists) scheduleReload();
}

void ChainsConfigProvider::scheduleReload() {
    if (isDisposed() || !debounce_) return;
    debounce_->start();
}

// Unlike loadConfig, a failure here keeps the document already in memory: a file caught half
// written must not empty the configuration of a running program.
void ChainsConfigProvider::reloadConfig() {
    if (isDisposed()) return;
    // Counts attempts, including those that fail or find the same content.
    ++reloadCount_;
    try {
        Json next = decodeObject(readFile(file_), file_);
        // A file that was only reformatted or had its members reordered does not disturb the
        // listeners.
        if (sameContent(next, document_)) return;
        document_ = std::move(next);
        // Comes after the swap, so a listener that builds descriptors right away gets the new
        // values.
        notifyListeners();
    } catch (const std::exception &e) {
        logger_->e(QStringLiteral("Failed to reload chains config: ") + errorText(e));
    }
}

void ChainsConfigProvider::dispose() {
    // The timer is stopped first so that no pending reload fires during the teardown.
    if (debounce_) debounce_->stop();
    delete watcher_;
    ChangeNotifier::dispose();
}

// Absent and null both mean "not configured" and give nullopt, while a value of the wrong shape
// throws. The entry is returned as a copy, which a later reload cannot change.
std::optional<Json> ChainsConfigProvider::getConfig(const QString &key) const {
    auto binaries = document_.find("binaries");
    if (binaries == document_.end() || binaries->is_null()) return std::nullopt;
    if (!binaries->is_object()) throw FormatError("chains config: \"binaries\" is not an object");
    auto entry = binaries->find(key.toStdString());
    if (entry == binaries->end() || entry->is_null()) return std::nullopt;
    if (!entry->is_object()) throw FormatError(("chains config: entry \"" + key + "\" is not an object").toStdString());
    return *entry;
}

// Turns a parse error into a log line and a null pointer, so one bad entry costs only itself:
// buildBinaries skips it and resolveFromConfig takes the default.
BinaryPtr ChainsConfigProvider::parseEntry(const QString &key, const Json &entry) const {
    try {
        return binaryFromJson(key, entry);
    } catch (const std::exception &e) {
        logger_->e(QStringLiteral("Failed to parse binary \"") + key + QStringLiteral("\" from config: ") +
                   errorText(e));
        return nullptr;
    }
}

BinaryPtr ChainsConfigProvider::buildBinary(const QString &key) const {
    // Stands outside parseEntry's try, so a FormatError about the shape of the document does reach
    // the caller.
    const auto entry = getConfig(key);
    if (!entry) return nullptr;
    return parseEntry(key, *entry);
}

BinaryPtr ChainsConfigProvider::buildBinaryByType(BinaryType type) const {
    return buildBinary(binaryTypeToJsonKey(type));
}

QList<BinaryPtr> ChainsConfigProvider::buildBinaries() const {
    QList<BinaryPtr> out;
    auto binaries = document_.find("binaries");
    if (binaries == document_.end() || binaries->is_null()) return out;
    if (!binaries->is_object()) throw FormatError("chains config: \"binaries\" is not an object");
    for (auto it = binaries->begin(); it != binaries->end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        if (!it->is_object())
            throw FormatError(("chains config: entry \"" + key + "\" is not an object").toStdString());
        auto external = it->find("external");
        // Only a JSON true leaves the entry out of this list; "true" as text or the number 1 does
        // not. Lookups by key or type ignore the flag.
        if (external != it->end() && external->is_boolean() && external->get<bool>()) continue;
        if (BinaryPtr b = parseEntry(key, it.value())) out.append(std::move(b));
    }
    return out;
}
