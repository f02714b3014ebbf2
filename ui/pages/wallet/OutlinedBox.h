#pragma once

#include "ui/theme/VeskColor.h"
#include "ui/widgets/core/VeskWidget.h"

#include <optional>

// The rounded, bordered box of the wallet and setup pages: a path box, a
// selectable backup row, an error box. Its border takes a colour role of the
// look (the border colour, or the primary colour once something is chosen)
// and it may be tinted with a role at a low opacity.
class OutlinedBox : public VeskWidget {
    Q_OBJECT
public:
    explicit OutlinedBox(QWidget *content, int padding = 12, QWidget *parent = nullptr);

    void setBorderRole(VeskColor::Role role);
    // The fill: the role at `opacity`; none leaves the box clear.
    void setTint(std::optional<VeskColor::Role> role, qreal opacity = 0.1);
    VeskColor::Role borderRole() const { return border_; }
    const std::optional<VeskColor::Role> &tint() const { return tint_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VeskColor::Role border_ = &VeskColor::border;
    std::optional<VeskColor::Role> tint_;
    qreal tintOpacity_ = 0.1;
};

// Text in a box tinted with the error colour, written in it: the pages' error box.
class VeskTextView;
OutlinedBox *errorBox(VeskTextView **text, const QString &objectName);

// A bold line of text: the heading of a box or of the field below it.
VeskTextView *boldLine(const QString &text);
