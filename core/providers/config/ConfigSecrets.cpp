/*
 * Hides secrets in text bound for the log in two passes: redactSecrets works on the text alone,
 * then the literal values gathered from parsed settings are replaced.
 */
#include "core/providers/config/ConfigSecrets.h"

#include "core/models/BitcoinConfig.h"
#include "core/utils/SecretRedaction.h"

#include <algorithm>

QString scrubSecrets(const QString &text, const QStringList &secretValues) {
    QString out = redactSecrets(text);
    QStringList values = secretValues;
    // The longest first, so a secret that contains another goes whole.
    std::sort(values.begin(), values.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // With secrets "pass" and "pass1", the opposite order would leave the "1" readable.
    for (const QString &value : values) {
        // An empty search string matches at every position, so it would scatter the marker through
        // the text.
        if (!value.isEmpty()) out.replace(value, QLatin1String(kRedacted));
    }
    return out;
}

QStringList secretValuesOf(const SettingsMap &settings) {
    QStringList out;
    for (const auto &[key, value] : settings.entries()) {
        if (!value.isEmpty() && isSecretKey(key)) out.append(value);
    }
    return out;
}

QStringList secretValuesOf(const BitcoinConfig &config) {
    QStringList out = secretValuesOf(config.globalSettings());
    for (const QString &name : BitcoinConfig::sectionNames()) {
        if (const SettingsMap *section = config.section(name)) out += secretValuesOf(*section);
    }
    return out;
}
