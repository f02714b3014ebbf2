#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The fonts bundled into the program. The kit names families by short ids
// (`Inter`, `IBMPlexMono`, `VT323`, `SpecialGothic`); load() registers the files
// and maps each id onto the family the font itself reports, so a QFont made
// with an id draws the bundled face on every machine.
class VeskFonts {
public:
    static constexpr const char *kInter = "Inter";
    static constexpr const char *kIbmPlexMono = "IBMPlexMono";
    static constexpr const char *kVt323 = "VT323";
    static constexpr const char *kSpecialGothic = "SpecialGothic";

    // Registers every bundled face once; returns the ids whose files failed to load.
    static QStringList load();
    // Registers the faces of the kit families among `ids` (other names are
    // ignored) that are not yet; a look loads its own before anything draws it.
    static void loadFamilies(const QStringList &ids);
    // Registers the kit families among `ids` that are not yet on a thread of
    // their own: the font database's first use (which reads the system's font
    // configuration) and the decoding of the files then run beside whatever
    // the caller does meanwhile. Anything here that reads or registers a
    // family first waits for it to end.
    static void startLoading(const QStringList &ids);
    // The family the font database reports for a kit id (empty before load()).
    static QString familyOf(const QString &id);
    static QStringList ids();
    // A font of a kit family (an id or any other family) at normal or medium weight.
    static QFont font(const QString &family, bool medium);
    // The licence text of the bundled fonts.
    static QString licenseText();
};

// Makes the fonts' licence known to the program's licence list (once).
void addFontLicense();
