#pragma once

#include "ui/theme/VeskSvgAsset.h"

#include <QWidget>
#include <functional>
#include <optional>

class VeskButton;
class VeskTextView;

// The centred empty state of the asset tables: a small icon in a rounded
// box, a bold 13-pt title, an optional secondary 12-pt line and an optional
// primary button, 8 px apart. Its texts change in place.
class AssetEmptyState : public QWidget {
    Q_OBJECT
public:
    explicit AssetEmptyState(VeskSvgAsset icon, QWidget *parent = nullptr);

    void refresh(const QString &title, const std::optional<QString> &line = std::nullopt,
                 const std::optional<QString> &buttonLabel = std::nullopt, std::function<void()> onButton = {});

    VeskTextView *title() const { return title_; }
    VeskTextView *line() const { return line_; }
    VeskButton *button() const { return button_; }

private:
    VeskTextView *title_;
    VeskTextView *line_;
    VeskButton *button_;
    std::function<void()> onButton_;
};
