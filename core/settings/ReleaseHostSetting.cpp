/*
 * Supplies the build's release host and accepts a stored one only as a strict https URL with a
 * host. The trimmed text itself is returned, not a form rebuilt by QUrl.
 */
#include "core/settings/ReleaseHostSetting.h"

#include <QUrl>

// Setting of the build (core/CMakeLists.txt).
#ifndef RIDOVUVI_RELEASE_HOST
#error "RIDOVUVI_RELEASE_HOST is set by the build"
#endif

QString ReleaseHostSetting::buildDefault() { return QStringLiteral(RIDOVUVI_RELEASE_HOST); }

std::optional<QString> ReleaseHostSetting::fromJson(const QString &text) const {
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return std::nullopt;
    return trimmed;
}
