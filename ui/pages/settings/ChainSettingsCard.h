#pragma once

#include "ui/widgets/settings/VeskSettingsSection.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;
class VeskCard;
class VeskSegments;

// The settings of the card look: one card "Settings" at most 720 px wide
// with a segment per section over the selected section's view.
class ChainSettingsCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 720;

    ChainSettingsCard(const QString &subtitle, QList<VeskSettingsSection> sections, int selectedIndex,
                      std::function<void(int)> onSelect, QWidget *parent = nullptr);

    // The index shown: the selected one clamped to the sections.
    int shownIndex() const { return shown_; }
    void setSelectedIndex(int index);
    VeskCard *card() const { return card_; }
    VeskSegments *segments() const { return segments_; }
    QWidget *sectionView() const { return sectionView_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSection();
    void fitSection();

    QList<VeskSettingsSection> sections_;
    int selected_;
    int shown_ = 0;
    std::function<void(int)> onSelect_;
    VeskCard *card_ = nullptr;
    VeskSegments *segments_ = nullptr;
    QVBoxLayout *content_ = nullptr;
    QWidget *sectionView_ = nullptr;
    QPointer<QScrollArea> section_; // the section's own scroll view, if it has one
    QPointer<QWidget> sectionBody_; // what it scrolls, watched for its height
};
