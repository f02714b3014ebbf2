#pragma once

#include <QWidget>
#include <optional>

class CopyButton;

// A label above a monospace value; with a copy value, a copy button beside
// the value.
class VeskStackedDetail : public QWidget {
    Q_OBJECT
public:
    VeskStackedDetail(const QString &label, const QString &value, std::optional<QString> copyValue = std::nullopt,
                      QWidget *parent = nullptr);
    CopyButton *copyButton() const { return copy_; }

private:
    CopyButton *copy_ = nullptr;
};
