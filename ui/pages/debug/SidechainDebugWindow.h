#pragma once

#include <QWidget>

class InlineTabBar;
class VeskSegments;
class VeskThemeWatcher;

// The debug window's content: Information, Processes, Console, Peers and RPC
// Methods. In the Dorvane v2 look the tabs are a segmented control above the
// open tab; in the other looks an inline tab bar with icons inside a card.
// Only the selected tab exists: switching closes the other (its timers stop)
// and coming back loads it again. A change of the look's style builds the
// other frame around the selected tab.
class SidechainDebugWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QStringList kTabs{QStringLiteral("Information"), QStringLiteral("Processes"),
                                          QStringLiteral("Console"), QStringLiteral("Peers"),
                                          QStringLiteral("RPC Methods")};

    explicit SidechainDebugWindow(QString name, QWidget *parent = nullptr);

    // Opens tab index, as choosing it does.
    void select(int index);
    int selectedIndex() const { return selected_; }
    // The frame's control: segments in the Dorvane v2 look, else the tab bar.
    VeskSegments *segments() const { return segments_; }
    InlineTabBar *tabs() const { return tabs_; }
    // The open tab of that kind, or null.
    template <class Tab>
    Tab *tab() const {
        return findChild<Tab *>();
    }

private:
    void build();
    void selectTab(int index);

    QString name_;
    VeskThemeWatcher *watcher_;
    bool segmented_ = false;
    int selected_ = 0;
    QWidget *frame_ = nullptr;
    QList<QWidget *> hosts_;
    VeskSegments *segments_ = nullptr;
    InlineTabBar *tabs_ = nullptr;
};
