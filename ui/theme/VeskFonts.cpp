#include "ui/theme/VeskFonts.h"

#include "ui/theme/LicenseRegistry.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QSet>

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

// Registers the files of one family once. Each WOFF2 file is decoded as it is
// registered, so a family no look in use names waits until one does.
void loadFamily(const FontFiles &f) {
    const QString id = QLatin1String(f.id);
    // The font database needs the GUI application.
    if (tried().contains(id) || !qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return;
    tried().insert(id);
    QString family; // the regular face's family, reported by the first file
    for (const QString &file : f.files) {
        const int fontId = QFontDatabase::addApplicationFont(file);
        const QStringList reported = fontId < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(fontId);
        if (reported.isEmpty()) {
            if (!failedIds().contains(id)) failedIds() << id;
            continue;
        }
        if (family.isEmpty()) family = reported.first();
        // Some packages name their medium face as a family of its own.
        else if (!reported.contains(family) && file.contains(QLatin1String("500")))
            mediumFamilies().insert(id, reported.first());
    }
    if (family.isEmpty()) return;
    families().insert(id, family);
    // The kit spells families by id; let Qt resolve the id to the real family.
    if (family != id) QFont::insertSubstitution(id, family);
}
// The family of a kit id, unless it was tried before; a name that is no id is
// skipped (a set lookup: views ask for fonts while they paint).
void loadFamilyOf(const QString &id) {
    if (tried().contains(id)) return;
    for (const FontFiles &f : bundled())
        if (id == QLatin1String(f.id)) loadFamily(f);
}
} // namespace

QStringList VeskFonts::load() {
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

QString VeskFonts::familyOf(const QString &id) { return families().value(id); }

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
