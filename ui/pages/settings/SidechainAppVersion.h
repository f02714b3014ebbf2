#pragma once

#include <QString>

// What the About section shows of this build, fixed when it was built (see
// BuildInfo): the version, the display version ("v1.0.399 (cd7e568)"), the
// build time in UTC, the full commit id and the application's name
// ("ridovuvi").
struct SidechainAppVersion {
    QString version;
    QString displayVersion;
    QString buildTime;
    QString commitId;
    QString appName;

    static SidechainAppVersion current();
};
