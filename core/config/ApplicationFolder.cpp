/*
 * Maps the executable name to its application id and leaves the folder to applicationFolder(),
 * which is not reached when the name is unlisted.
 */
#include "core/config/ApplicationFolder.h"

#include "core/config/KnownChains.h"
#include "core/utils/Errors.h"

QString applicationSupportDir(const QString &executableName, const QProcessEnvironment &env) {
    const auto applicationId = knownApplicationId(executableName);
    if (!applicationId) {
        throw StateError(("no Linux application id for executable \"" + executableName + "\"").toStdString());
    }
    return applicationFolder(*applicationId, executableName, env);
}
