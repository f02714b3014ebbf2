/*
 * Fills a BuildInfo from constants fixed at build time and formats its version for display. The
 * version and application id come from UpdateProvider, so there is one place to change them.
 */
#include "core/providers/updates/BuildInfo.h"

#include "core/config/BuildInfoValues.h"
#include "core/providers/updates/UpdateProvider.h"

QString BuildInfo::versionText() const {
    QString text = QStringLiteral("v") + version;
    if (!commitId.isEmpty()) text += QStringLiteral(" (") + commitId.left(7) + QStringLiteral(")");
    return text;
}

BuildInfo BuildInfo::current() {
    // The update check compares releases with the same version.
    return BuildInfo{QString::fromLatin1(UpdateProvider::kCurrentVersion), QStringLiteral(RIDOVUVI_BUILD_COMMIT),
                     QStringLiteral(RIDOVUVI_BUILD_DATE), QString::fromLatin1(UpdateProvider::kAppName)};
}
