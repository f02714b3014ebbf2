#pragma once

#include <QString>

// The settings this program shares with the sibling wallet.
struct DorvaneSettings {
    bool paranoidMode = false;
    // The name of a VeskThemeStyle.
    QString themeStyle = QStringLiteral("dorvaneV2");
    bool openSidechainsInWindow = false;

    // {"paranoidMode", "themeStyle", "openSidechainsInWindow"}.
    QString toJson() const;
    // Missing or null members take their defaults; bad JSON, a top level that
    // is not an object or a member of the wrong kind give the default record.
    static DorvaneSettings fromJson(const QString &text);

    DorvaneSettings copyWith(const QString &newThemeStyle) const {
        DorvaneSettings copy = *this;
        copy.themeStyle = newThemeStyle;
        return copy;
    }

    bool operator==(const DorvaneSettings &) const = default;
};
