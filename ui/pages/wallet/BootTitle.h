#pragma once

#include "ui/widgets/core/VeskWidget.h"

class QSpacerItem;
class QVBoxLayout;
class VeskTextView;

// The header of the onboarding screens: a title over a subtitle, centred.
// The onboarding form has 30 px above, a 40-pt title, 24 px, a 15-pt
// subtitle and 30 px below. The unlock form is the same except under the
// Dorvane v2 look, where it is compact: 40 px above and below, a 24-pt title
// and a 13-pt subtitle in the secondary colour.
class BootTitle : public VeskWidget {
    Q_OBJECT
public:
    enum class Kind { onboarding, unlock };

    BootTitle(const QString &title, const QString &subtitle, Kind kind = Kind::onboarding, QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &subtitle);
    VeskTextView *title() const { return title_; }
    VeskTextView *subtitle() const { return subtitle_; }
    bool isCompact() const;

protected:
    void themeChanged() override;

private:
    void applyForm();

    Kind kind_;
    QVBoxLayout *column_;
    QSpacerItem *above_;
    QSpacerItem *between_;
    QSpacerItem *below_;
    VeskTextView *title_;
    VeskTextView *subtitle_;
};
