/*
 * Gives the immutable argument records of routes their equality, hash and text. Each equals()
 * casts first, so a record of another type, or none of that type, compares unequal before fields
 * are read. No constructor sets a `key`, so it is empty throughout, and hashing it cannot set
 * equal records apart. A field that gains a varying value must be weighed in equals() and hash()
 * together, since equal records have to hash alike.
 */
#include "ui/routing/ShellRouteArgs.h"

#include "ui/routing/ShellRoutes.h"

#include <QHash>

namespace {

// A callable has no text of its own, so only its presence is told.
QString callbackText(bool present) { return present ? QStringLiteral("Closure") : QStringLiteral("null"); }

// No type hashes as -1; a clash with a real number would cost a hash collision only, as equals()
// compares the optionals themselves.
int binaryTypeNumber(const std::optional<BinaryType> &type) { return type ? int(*type) : -1; }

QString keyText(const std::optional<QString> &key) { return orNull(key); }

} // namespace

bool LogRouteArgs::equals(const RouteArgs &other) const {
    const auto *o = dynamic_cast<const LogRouteArgs *>(&other);
    return o && o->logPath == logPath && o->title == title && o->binaryType == binaryType;
}

std::size_t LogRouteArgs::hash() const {
    return qHashMulti(0, logPath, title, binaryTypeNumber(binaryType), keyText(key));
}

QString LogRouteArgs::toString() const {
    return QStringLiteral("LogRouteArgs{key: ") + keyText(key) + QStringLiteral(", logPath: ") + logPath +
           QStringLiteral(", title: ") + title + QStringLiteral(", binaryType: ") +
           (binaryType ? binaryTypeName(*binaryType) : QStringLiteral("null")) + QLatin1Char('}');
}

bool BackupWalletRouteArgs::equals(const RouteArgs &other) const {
    const auto *o = dynamic_cast<const BackupWalletRouteArgs *>(&other);
    return o && o->appName == appName;
}

std::size_t BackupWalletRouteArgs::hash() const { return qHashMulti(0, appName, keyText(key)); }

QString BackupWalletRouteArgs::toString() const {
    return QStringLiteral("BackupWalletRouteArgs{key: ") + keyText(key) + QStringLiteral(", appName: ") + appName +
           QLatin1Char('}');
}

// homeRoute is stored as a plain RouteValue; SidechainHomeRoute adds no data members, so nothing
// is lost in the copy.
VeskCreateWalletRouteArgs::VeskCreateWalletRouteArgs(ViewBuilder additionalRestoreOptionsBuilder,
                                                     SharedCallback onWalletCreated, WelcomeScreen initialScreen)
    : onWalletCreated(std::move(onWalletCreated)),
      additionalRestoreOptionsBuilder(std::move(additionalRestoreOptionsBuilder)), initialScreen(initialScreen),
      homeRoute(SidechainHomeRoute()) {}

// The restore-options builder is a std::function, which cannot be compared with another: records
// that differ only in it count as equal.
bool VeskCreateWalletRouteArgs::equals(const RouteArgs &other) const {
    const auto *o = dynamic_cast<const VeskCreateWalletRouteArgs *>(&other);
    return o && o->onWalletCreated == onWalletCreated && o->initialScreen == initialScreen;
}

std::size_t VeskCreateWalletRouteArgs::hash() const {
    // Callbacks go in by address, matching the identity test in equals(). The builders stay out,
    // so equal records with different builders still hash alike.
    return qHashMulti(0, keyText(key), appName, quintptr(onWalletCreated.get()), quintptr(onBack.get()),
                      showFileRestore, quintptr(onRestoreFromFile.get()), int(initialScreen), homeRoute.name);
}

QString VeskCreateWalletRouteArgs::toString() const {
    return QStringLiteral("VeskCreateWalletRouteArgs{key: ") + keyText(key) + QStringLiteral(", appName: ") + appName +
           QStringLiteral(", onWalletCreated: ") + callbackText(bool(onWalletCreated)) + QStringLiteral(", onBack: ") +
           callbackText(bool(onBack)) + QStringLiteral(", showFileRestore: ") +
           (showFileRestore ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(", additionalRestoreOptionsBuilder: ") + callbackText(bool(additionalRestoreOptionsBuilder)) +
           QStringLiteral(", onRestoreFromFile: ") + callbackText(bool(onRestoreFromFile)) +
           QStringLiteral(", successActionsBuilder: ") + callbackText(bool(successActionsBuilder)) +
           QStringLiteral(", initialScreen: ") + welcomeScreenText(initialScreen) + QStringLiteral(", homeRoute: ") +
           homeRoute.toString() + QLatin1Char('}');
}

// Each record wraps its action in a new shared object, so two records made from the same lambda
// differ, while routes sharing one record match.
bool ConfEditorRouteArgs::equals(const RouteArgs &other) const {
    const auto *o = dynamic_cast<const ConfEditorRouteArgs *>(&other);
    return o && o->back == back;
}

std::size_t ConfEditorRouteArgs::hash() const { return qHash(quintptr(back.get())); }

QString ConfEditorRouteArgs::toString() const {
    return QStringLiteral("ConfEditorRouteArgs{back: ") + callbackText(bool(back)) + QLatin1Char('}');
}
