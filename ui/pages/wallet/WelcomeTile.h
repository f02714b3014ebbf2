#pragma once

#include "ui/widgets/core/VeskWidget.h"

class QHBoxLayout;
class VeskCircularProgressIndicator;
class VeskTextView;

// An action tile of the first onboarding screen: a label over a one-line
// note, filled in the primary colour with white text (the create tile) or a
// bordered card (the paste tile); the filled one can show a small spinner
// beside its label. Dimmed while disabled.
class WelcomeTile : public VeskWidget {
    Q_OBJECT
public:
    WelcomeTile(const QString &label, const QString &note, bool filled, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const;
    void setBusy(bool busy);
    bool isBusy() const;
    void setDimmed(bool dimmed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;

private:
    void applyColors();

    bool filled_;
    bool dimmed_ = false;
    VeskTextView *label_;
    VeskTextView *note_;
    VeskCircularProgressIndicator *spinner_ = nullptr;
};
