#include "ui/theme/VeskFonts.h"

#include "ui/theme/LicenseRegistry.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>

namespace {
struct FontFiles {
    const char *id;
    QStringList files;
};

QList<FontFiles> bundled() {
    return {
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

QStringList VeskFonts::load() {
    static QStringList failed;
    static bool loaded = false;
    if (loaded) return failed;
    loaded = true;
    for (const FontFiles &f : bundled()) {
        QString family; // the regular face's family, reported by the first file
        for (const QString &file : f.files) {
            const int id = QFontDatabase::addApplicationFont(file);
            const QStringList reported = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (reported.isEmpty()) {
                if (!failed.contains(QLatin1String(f.id))) failed << QLatin1String(f.id);
                continue;
            }
            if (family.isEmpty()) family = reported.first();
            // Some packages name their medium face as a family of its own.
            else if (!reported.contains(family) && file.contains(QLatin1String("500")))
                mediumFamilies().insert(QLatin1String(f.id), reported.first());
        }
        if (family.isEmpty()) continue;
        families().insert(QLatin1String(f.id), family);
        // The kit spells families by id; let Qt resolve the id to the real family.
        if (family != QLatin1String(f.id)) QFont::insertSubstitution(QLatin1String(f.id), family);
    }
    return failed;
}

QFont VeskFonts::font(const QString &family, bool medium) {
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
