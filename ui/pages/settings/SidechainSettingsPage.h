#pragma once

#include "ui/widgets/core/VeskWidget.h"
#include "ui/widgets/settings/VeskSettingsSection.h"

#include <QList>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class ChainSettingsCard;
class VeskSettingsScaffold;

// The settings tab: Appearance, Reset and About, as one card with segments in
// the card look and beside the side navigation in the others. Any code may
// ask for a section with setSection(), also before the page exists: the next
// page to start shows it.
class SidechainSettingsPage : public VeskWidget {
    Q_OBJECT
public:
    static constexpr int sectionCount = 3;

    explicit SidechainSettingsPage(QWidget *parent = nullptr);
    ~SidechainSettingsPage() override;

    // Shows the section on the live page, else keeps it for the next one (a
    // later request replaces an earlier one).
    static void setSection(int section);
    static SidechainSettingsPage *live();
    static std::optional<int> pendingSection();

    // An index outside the sections is ignored.
    void setSelectedIndex(int index);
    int selectedIndex() const { return selected_; }

    // What shows the sections in the current look (one of the two below).
    QWidget *body() const { return body_; }
    ChainSettingsCard *card() const;
    VeskSettingsScaffold *scaffold() const;
    QWidget *sectionView() const;

    // The sections' views; set by the settings sections once they are built.
    using SectionBuilders = std::array<std::function<QWidget *()>, sectionCount>;
    static void setSectionBuilders(SectionBuilders builders);

protected:
    void themeChanged() override;

private:
    void build();
    QList<VeskSettingsSection> sections() const;

    int selected_ = 0;
    bool cardLook_ = false;
    QWidget *body_ = nullptr;
};
