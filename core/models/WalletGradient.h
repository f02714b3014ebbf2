#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

// The look of a wallet's card and avatar: a radial gradient over an optional
// background picture. A new wallet's gradient is derived from its id; the
// creation page stores it with the wallet as JSON text.
struct WalletGradient {
    std::optional<QString> backgroundSvg; // file name of a shipped background picture
    std::optional<QString> picturePath;   // a picture of the user's choice
    QStringList colors;                   // "#RRGGBB"
    QList<double> stops;
    double centerX = 0;
    double centerY = 0;
    double radius = 0;
    qint64 seed = 0;

    bool operator==(const WalletGradient &) const = default;

    nlohmann::ordered_json toJson() const;
    // Throws FormatError for a missing member or one of the wrong type.
    static WalletGradient fromJson(const nlohmann::ordered_json &json);
    QString toJsonString() const;
    // Throws FormatError unless the text holds a gradient object.
    static WalletGradient fromJsonString(const QString &text);

    // The same id always gives the same gradient.
    static WalletGradient fromWalletId(const QString &id);

    static const QList<QStringList> &colorSchemes();
    static const QStringList &backgroundPictures();
};
