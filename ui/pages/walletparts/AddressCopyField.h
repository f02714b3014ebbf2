#pragma once

#include <QWidget>
#include <optional>

class CopyButton;
class ElidedLineText;
class VeskTextField;

// A read-only address with a copy button; while there is no address yet, a
// spinner that says what is awaited.
class AddressCopyField : public QWidget {
    Q_OBJECT
public:
    // `oneLine` keeps the address on one line, its end scrolled out where the
    // field is narrower (a card of fixed height); `wrapped` breaks it over as
    // many lines as the field's width needs, so it always reads whole.
    enum class Lines { oneLine, wrapped };

    explicit AddressCopyField(const QString &accessibleName, Lines lines = Lines::oneLine, QWidget *parent = nullptr);

    // Writes only what changed, so the field keeps its selection.
    void showAddress(const std::optional<QString> &address, const QString &waiting);

    VeskTextField *field() const { return field_; }
    CopyButton *copyButton() const { return copy_; }

    // Where the address is wider than the field, the field shows its start
    // and its end around an ellipsis (as an address is read and compared),
    // the whole address in its tooltip and accessible description; while the
    // field has the focus it shows the whole text to select. The field's text
    // and what is copied stay the whole address.
    void elideInMiddle();
    // What the field shows while it does not have the focus.
    QString shownText() const;

private:
    VeskTextField *field_;
    CopyButton *copy_;
    ElidedLineText *elision_ = nullptr;
};
