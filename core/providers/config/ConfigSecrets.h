#pragma once

#include "core/models/SettingsMap.h"

#include <QString>
#include <QStringList>

class BitcoinConfig;

// Failures around configuration texts may quote them (a daemon's parse error
// does), and these texts hold node passwords. Before such a text is logged,
// secret-looking assignments are hidden (redactSecrets) and so is every
// secret value the provider knows, wherever it appears.
QString scrubSecrets(const QString &text, const QStringList &secretValues);

// The values of the secret-named settings (isSecretKey), empty ones left out.
QStringList secretValuesOf(const SettingsMap &settings);
// The same across bitcoin.conf's global settings and its four sections.
QStringList secretValuesOf(const BitcoinConfig &config);
