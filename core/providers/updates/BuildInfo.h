#pragma once

#include <QString>

// What this build is: the application's version, the commit it was built
// from (40 hexadecimal digits, empty when unknown) and its date
// ("2026-12-01T13:29:02Z"), fixed when the program was built.
struct BuildInfo {
    QString version;
    QString commitId;
    QString buildDate;
    // The application id ("ridovuvi").
    QString applicationId;

    // "v1.0.399 (cd7e568)", or "v1.0.399" without a commit.
    QString versionText() const;

    static BuildInfo current();
};
