#pragma once

#include "ui/widgets/core/VeskWidget.h"
#include "ui/widgets/settings/VeskSettingsSection.h"

#include <QList>
#include <functional>

class SettingsNavigation;
class VeskSeparator;

// The settings page: "Settings" and a subtitle over the list of sections at
// the left and the selected section's view at the right.
class VeskSettingsScaffold : public VeskWidget {
    Q_OBJECT
public:
    VeskSettingsScaffold(const QString &subtitle, QList<VeskSettingsSection> sections, int selectedIndex,
                         std::function<void(int)> onSelect, QWidget *parent = nullptr);

    // The index shown: `selectedIndex` clamped to the sections.
    int shownIndex() const { return shown_; }
    void setSelectedIndex(int index);
    void setOnSelect(std::function<void(int)> onSelect) { onSelect_ = std::move(onSelect); }
    QWidget *sectionView() const { return sectionView_; }
    SettingsNavigation *navigation() const { return nav_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;

private:
    void build();
    void applyLook();
    void showSection();

    QString subtitle_;
    QList<VeskSettingsSection> sections_;
    int selected_;
    int shown_ = 0;
    std::function<void(int)> onSelect_;
    SettingsNavigation *nav_ = nullptr;
    QWidget *sectionView_ = nullptr;
    VeskSeparator *separator_ = nullptr;
    QWidget *separatorGap_ = nullptr;
    class QHBoxLayout *row_ = nullptr;
};
