#pragma once

#include <QWidget>
#include <optional>

// The title of a card in bold 16 points, with the error text (pure red) or
// the subtitle under it.
class CardHeader : public QWidget {
    Q_OBJECT
public:
    CardHeader(const QString &title, const QString &subtitle, std::optional<QString> errorText,
               QWidget *parent = nullptr);
};
