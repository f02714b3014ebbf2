#include "ui/theme/VeskFonts.h"

#include "ui/theme/LicenseRegistry.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QThread>
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <vector>

namespace {
struct FontFiles {
    const char *id;
    QStringList files;
};

const QList<FontFiles> &bundled() {
    static const QList<FontFiles> list{
        {VeskFonts::kInter,
         {":/vesk/fonts/inter-latin-400-normal.woff2", ":/vesk/fonts/inter-latin-500-normal.woff2",
          ":/vesk/fonts/inter-latin-400-italic.woff2", ":/vesk/fonts/inter-latin-500-italic.woff2"}},
        {VeskFonts::kIbmPlexMono,
         {":/vesk/fonts/ibm-plex-mono-latin-400-normal.woff2", ":/vesk/fonts/ibm-plex-mono-latin-500-normal.woff2",
          ":/vesk/fonts/ibm-plex-mono-latin-400-italic.woff2", ":/vesk/fonts/ibm-plex-mono-latin-500-italic.woff2"}},
        {VeskFonts::kVt323, {":/vesk/fonts/vt323-latin-400-normal.woff2"}},
        {VeskFonts::kSpecialGothic,
         {":/vesk/fonts/special-gothic-latin-400-normal.woff2", ":/vesk/fonts/special-gothic-latin-500-normal.woff2"}},
    };
    return list;
}

QHash<QString, QString> &families() {
    static QHash<QString, QString> map;
    return map;
}
} // namespace

QHash<QString, QString> &mediumFamilies() {
    static QHash<QString, QString> map;
    return map;
}

namespace {
// Ids registered so far, whether or not their files loaded.
QSet<QString> &tried() {
    static QSet<QString> set;
    return set;
}

QStringList &failedIds() {
    static QStringList list;
    return list;
}

// What registering one family's files gave: only font-database calls, which
// Qt allows from any thread.
struct Registered {
    QString id;
    QString family; // the regular face's family, reported by the first file
    QString medium; // the medium face's family where the package names it apart
    bool failed = false;
};

Registered registerFiles(const FontFiles &f) {
    Registered out{QLatin1String(f.id), {}, {}, false};
    for (const QString &file : f.files) {
        const int fontId = QFontDatabase::addApplicationFont(file);
        const QStringList reported = fontId < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(fontId);
        if (reported.isEmpty()) {
            out.failed = true;
            continue;
        }
        if (out.family.isEmpty()) out.family = reported.first();
        // Some packages name their medium face as a family of its own.
        else if (!reported.contains(out.family) && file.contains(QLatin1String("500"))) out.medium = reported.first();
    }
    return out;
}

// The rest on the GUI thread, where the kit reads the maps and Qt the substitutions.
void adopt(const Registered &r) {
    if (r.failed && !failedIds().contains(r.id)) failedIds() << r.id;
    if (!r.medium.isEmpty()) mediumFamilies().insert(r.id, r.medium);
    if (r.family.isEmpty()) return;
    families().insert(r.id, r.family);
    // The kit spells families by id; let Qt resolve the id to the real family.
    if (r.family != r.id) QFont::insertSubstitution(r.id, r.family);
}

// What every thread's fonts share, made on the loading thread so the GUI
// thread finds it ready: the family list (each registration empties it, and
// the first font then fills it again) and the fallback families of a kit id
// that is not its family's name (a query of all the system's fonts for the
// id, then for the family it resolves to, per style). The GUI thread's fonts
// name the id with the family as its substitute; here, before the
// substitutions exist, the font names both in that order, which asks the
// same queries. Font engines are kept per thread, so the engines made here
// serve nothing else.
void prepareSharedLists(const std::vector<Registered> &done) {
    QFontDatabase::families();
    for (const Registered &r : done) {
        if (r.family.isEmpty() || r.family == r.id) continue;
        for (const QFont::Style style : {QFont::StyleNormal, QFont::StyleItalic}) {
            // Not QFont(): that copies the application's font, which the GUI thread may be setting.
            QFont font(r.family);
            font.setFamilies({r.id, r.family});
            font.setStyle(style);
            QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
        }
    }
}

// How much nicer than the process the thread of startLoading() runs.
constexpr int kLoadingNice = 5;

// Families being registered on a thread of their own (startLoading()).
struct Loading {
    QThread *thread = nullptr;
    std::vector<Registered> done;
};

Loading &loading() {
    static Loading l;
    return l;
}

// Waits for the families startLoading() began and takes them in, before
// anything here reads or registers a family.
void settle() {
    Loading &l = loading();
    if (!l.thread) return;
    l.thread->wait();
    delete l.thread;
    l.thread = nullptr;
    for (const Registered &r : l.done) adopt(r);
    l.done.clear();
}

bool canLoad() {
    // The font database needs the GUI application.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// Registers the files of one family once. Each WOFF2 file is decoded as it is
// registered, so a family no look in use names waits until one does.
void loadFamily(const FontFiles &f) {
    settle();
    const QString id = QLatin1String(f.id);
    if (tried().contains(id) || !canLoad()) return;
    tried().insert(id);
    adopt(registerFiles(f));
}
// The family of a kit id, unless it was tried before; a name that is no id is
// skipped (a set lookup: views ask for fonts while they paint).
void loadFamilyOf(const QString &id) {
    settle();
    if (tried().contains(id)) return;
    for (const FontFiles &f : bundled())
        if (id == QLatin1String(f.id)) loadFamily(f);
}
} // namespace

void VeskFonts::startLoading(const QStringList &ids) {
    settle();
    if (!canLoad()) return;
    std::vector<const FontFiles *> files;
    for (const FontFiles &f : bundled()) {
        const QString id = QLatin1String(f.id);
        if (!ids.contains(id) || tried().contains(id)) continue;
        tried().insert(id);
        files.push_back(&f);
    }
    if (files.empty()) return;
    Loading &l = loading();
    // An application that ends before anything asked for the fonts still
    // waits for the thread, which uses the application's font database.
    static bool waitsAtExit = false;
    if (!waitsAtExit) {
        waitsAtExit = true;
        qAddPostRoutine(settle);
    }
    l.thread = QThread::create([files, &done = l.done] {
#ifdef Q_OS_LINUX
        // Behind the start-up's own turns: on a busy machine the daemon's
        // answers and their handling come first (Linux gives each thread a
        // nice value of its own).
        const auto self = id_t(syscall(SYS_gettid));
        setpriority(PRIO_PROCESS, self, getpriority(PRIO_PROCESS, self) + kLoadingNice);
#endif
        for (const FontFiles *f : files) done.push_back(registerFiles(*f));
        prepareSharedLists(done);
    });
    l.thread->setObjectName(QStringLiteral("VeskFonts"));
    l.thread->start();
}

QStringList VeskFonts::load() {
    settle();
    for (const FontFiles &f : bundled()) loadFamily(f);
    return failedIds();
}

void VeskFonts::loadFamilies(const QStringList &ids) {
    for (const QString &id : ids) loadFamilyOf(id);
}

QFont VeskFonts::font(const QString &family, bool medium) {
    loadFamilyOf(family);
    QFont f(medium ? mediumFamilies().value(family, family) : family);
    f.setWeight(medium ? QFont::Medium : QFont::Normal);
    return f;
}

QString VeskFonts::familyOf(const QString &id) {
    settle();
    return families().value(id);
}

QStringList VeskFonts::ids() {
    QStringList out;
    for (const FontFiles &f : bundled()) out << QLatin1String(f.id);
    return out;
}

QString VeskFonts::licenseText() {
    QFile f(":/vesk/fonts/OFL.txt");
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

void addFontLicense() {
    static bool added = false;
    if (added) return;
    added = true;
    LicenseRegistry::add(QStringLiteral("fonts"), [] { return VeskFonts::licenseText(); });
}
