#pragma once

#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"

// The kit's usual spinner (stroke 2).
class LoadingIndicator : public VeskCircularProgressIndicator {
    Q_OBJECT
public:
    explicit LoadingIndicator(std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);

    // The 16 × 16 spinner a button shows while its action runs; clicks on it
    // go nowhere.
    static QWidget *insideButton(std::optional<QColor> color, QWidget *parent = nullptr);
};
