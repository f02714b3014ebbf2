#pragma once

#include <QWidget>
#include <optional>

class CopyButton;
class VeskTextField;

// A read-only address with a copy button; while there is no address yet, a
// spinner that says what is awaited.
class AddressCopyField : public QWidget {
    Q_OBJECT
public:
    explicit AddressCopyField(const QString &accessibleName, QWidget *parent = nullptr);

    // Writes only what changed, so the field keeps its selection.
    void showAddress(const std::optional<QString> &address, const QString &waiting);

    VeskTextField *field() const { return field_; }
    CopyButton *copyButton() const { return copy_; }

private:
    VeskTextField *field_;
    CopyButton *copy_;
};
