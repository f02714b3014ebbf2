/*
 * Fills the struct from BuildInfo by position, so the values must follow the order of its fields.
 */
#include "ui/pages/settings/SidechainAppVersion.h"

#include "core/providers/updates/BuildInfo.h"

SidechainAppVersion SidechainAppVersion::current() {
    const BuildInfo build = BuildInfo::current();
    return SidechainAppVersion{build.version, build.versionText(), build.buildDate, build.commitId,
                               build.applicationId};
}
