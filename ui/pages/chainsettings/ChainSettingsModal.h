#pragma once

#include "ui/pages/chainsettings/ChainSettingsViewModel.h"
#include "ui/viewmodels/ModelBinding.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QPointer>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class ChainSettingsFieldGroup;
class ProgressBar;
class VeskScrollArea;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class VeskButton;
class VeskRowMenuButton;
class VeskSegments;
class VeskStatusDot;
class VeskTextField;
class VeskTextView;

// The settings dialog of one managed daemon: what is known of its executable
// (Overview), its folders and boot arguments (Paths), and for Bitcoin Core its
// heights and a reset to a given block (Chain); "More actions" wipes and
// reinstalls it through the reset confirmation page or opens the caller's
// configurator. While a reset to block runs the dialog cannot be closed, so
// the daemon's stream is never cut mid-reset.
class ChainSettingsModal : public VeskWidget {
    Q_OBJECT
public:
    using UpdateFailed = std::function<void(const QString &)>;

    // onUpdateFailed hears why an update failed, after the dialog closed for it.
    ChainSettingsModal(std::shared_ptr<RPCConnection> connection, std::function<void()> onOpenConfigurator,
                       bool isRemote, QWidget *parent = nullptr, UpdateFailed onUpdateFailed = {});

    // Shows the dialog over the window of context until it is closed.
    static QCoro::Task<void> show(QWidget *context, std::shared_ptr<RPCConnection> connection,
                                  std::function<void()> onOpenConfigurator, bool isRemote,
                                  UpdateFailed onUpdateFailed = {});

    ChainSettingsViewModel &model() const { return builder_->model(); }
    ViewModelBuilder<ChainSettingsViewModel> *builder() const { return builder_; }
    VeskTextView *titleText() const { return title_; }
    VeskTextView *subtitleText() const { return subtitle_; }
    VeskSegments *tabs() const { return tabs_; }
    QStringList tabNames() const { return tabNames_; }
    int selectedTab() const { return selected_; }
    void selectTab(int index);
    ChainSettingsFieldGroup *overviewGroup() const { return overview_; }
    ChainSettingsFieldGroup *pathsGroup() const { return paths_; }
    ChainSettingsFieldGroup *chainGroup() const { return chain_; }
    VeskTextView *hashNote() const { return hashNote_; }
    VeskTextField *targetField() const { return target_; }
    VeskButton *resetButton() const { return resetButton_; }
    VeskTextView *resetErrorText() const { return resetErrorText_; }
    VeskTextView *resetMessage() const { return resetMessage_; }
    VeskTextView *resetNote() const { return resetNote_; }
    VeskTextView *enforcerResult() const { return enforcerResult_; }
    QScrollArea *scrollArea() const;
    ProgressBar *resetBar() const { return resetBar_; }
    VeskButton *updateButton() const { return update_; }
    // The "More actions" entries, in order.
    QStringList menuItems() const;
    // Runs a "More actions" entry by its text.
    void runMenuItem(const QString &text);

    // Closes the dialog, unless a reset to block runs.
    void requestClose();
    // The text of the arguments as shown and copied.
    static QString argumentsText(const QStringList &args);

    QCoro::Task<void> startReset();
    QCoro::Task<void> wipeAndReinstall();

    // As wide as the dialog may be, whichever chain it shows, so the link
    // and the notes keep the same lines for every chain.
    QSize sizeHint() const override;
    // At most 85 % of the window's height; the open tab scrolls.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *build();
    void render(const ChainSettingsViewModel &m);
    void renderOverview(const ChainSettingsViewModel &m);
    void renderPaths(const ChainSettingsViewModel &m);
    void renderChain(const ChainSettingsViewModel &m);
    void renderReset(const ChainSettingsViewModel &m);
    QWidget *buildChainTab();

    std::function<void()> onOpenConfigurator_;
    UpdateFailed onUpdateFailed_;
    const bool isRemote_;
    VeskTextView *title_ = nullptr;
    VeskTextView *subtitle_ = nullptr;
    VeskRowMenuButton *menu_ = nullptr;
    VeskSegments *tabs_ = nullptr;
    QStringList tabNames_;
    int selected_ = 0;
    QStackedWidget *pages_ = nullptr;
    QVBoxLayout *overviewBox_ = nullptr;
    ChainSettingsFieldGroup *overview_ = nullptr;
    QWidget *hashSection_ = nullptr;
    ChainSettingsFieldGroup *hashGroup_ = nullptr;
    VeskTextView *hashNote_ = nullptr;
    QVBoxLayout *pathsBox_ = nullptr;
    ChainSettingsFieldGroup *paths_ = nullptr;
    QString pathsKey_;
    QString overviewKey_;
    ChainSettingsFieldGroup *chain_ = nullptr;
    VeskTextField *target_ = nullptr;
    VeskButton *resetButton_ = nullptr;
    QWidget *resetArea_ = nullptr;
    VeskTextView *resetErrorText_ = nullptr;
    VeskTextView *resetNote_ = nullptr;
    QWidget *resetSteps_ = nullptr;
    VeskStatusDot *moveBackDot_ = nullptr;
    VeskStatusDot *syncForwardDot_ = nullptr;
    ProgressBar *resetBar_ = nullptr;
    VeskTextView *resetMessage_ = nullptr;
    VeskTextView *enforcerResult_ = nullptr;
    VeskScrollArea *scroll_ = nullptr;
    // The reset whose outcome was last brought into view.
    int shownOutcome_ = -1;
    VeskButton *update_ = nullptr;
    int resetsSeen_ = 0;
    // Where the focus went when a running reset disabled the field holding it.
    QPointer<QWidget> focusParked_;
    ViewModelBuilder<ChainSettingsViewModel> *builder_ = nullptr;
};
