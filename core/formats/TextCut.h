#pragma once

#include <QString>
#include <QStringView>

// Ids and hashes shortened for a narrow column: the caller decides when a text
// is long enough to cut.

// The first `keep` characters and `mark`: "d3adb33f...".
QString cutText(const QString &text, int keep, QStringView mark = u"...");
// The first and the last `keep` characters with `mark` between them: "d3ad…b33f".
QString cutTextMiddle(const QString &text, int keep, QStringView mark = u"…");
