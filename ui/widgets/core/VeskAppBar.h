#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <functional>

class VeskButton;

// The thin (25 px) app bar of a page: a back chevron when the page can go back
// (`onBack` given), then the title, on the page background. The title and
// icons are drawn in the text colour in the Dorvane v2 look and in the icon
// colour in the others.
class VeskAppBar : public VeskWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 25;

    explicit VeskAppBar(QWidget *title, std::function<void()> onBack = {}, QWidget *parent = nullptr);
    VeskButton *backButton() const { return back_; }
    QColor foregroundColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;

private:
    void applyForeground();
    VeskButton *back_ = nullptr;
};
