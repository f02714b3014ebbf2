#pragma once

#include "ui/widgets/components/VeskStatusDot.h"
#include "ui/widgets/core/VeskAccessible.h"

// A pill with a status dot and its text: the state of a transaction, auction,
// block or mining slot.
class VeskStatusPill : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    // The text, with the tone a sighted reader gets from the dot as its description.
    QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }
    QString accessibleText() const override { return text_; }
    QString toneName() const;

    VeskStatusPill(const QString &text, VeskStatusTone tone, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    VeskStatusTone tone_;
};
