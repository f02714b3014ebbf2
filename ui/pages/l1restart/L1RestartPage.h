#pragma once

#include "ui/pages/l1restart/L1RestartViewModel.h"
#include "ui/viewmodels/ModelBinding.h"

#include <QWidget>

class QBoxLayout;
class VeskAppBar;
class VeskButton;
class VeskSvgView;
class VeskTextView;

// The page that restarts Bitcoin Core and the enforcer after a changed
// bitcoin.conf was applied: it asks first, shows the step while the daemon
// restarts them, then the outcome. It closes once, with true only after a
// successful restart. While the restart runs nothing closes it: the back
// button is inert and Escape is ignored.
class L1RestartPage : public QWidget {
    Q_OBJECT
public:
    explicit L1RestartPage(QString message, QWidget *parent = nullptr);

    L1RestartViewModel &model() const { return builder_->model(); }
    // The back button and Escape: closes with the outcome unless the restart runs.
    void handleBack();
    bool isClosed() const { return closed_; }

    VeskAppBar *appBar() const { return appBar_; }
    VeskTextView *heading() const { return heading_; }
    VeskTextView *text() const { return text_; }
    QWidget *stepBox() const { return stepBox_; }
    VeskButton *cancelButton() const { return cancel_; }
    VeskButton *restartButton() const { return restart_; }
    VeskButton *continueButton() const { return continue_; }
    VeskButton *closeButton() const { return close_; }

signals:
    // The page is done; true only after a successful restart. Emitted once.
    void closed(bool restarted);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QWidget *build();
    void refresh(const L1RestartViewModel &model);
    void close(bool result);

    const QString message_;
    bool closed_ = false;
    VeskAppBar *appBar_ = nullptr;
    VeskSvgView *icon_ = nullptr;
    VeskTextView *heading_ = nullptr;
    VeskTextView *text_ = nullptr;
    QWidget *stepBox_ = nullptr;
    QBoxLayout *stepLayout_ = nullptr;
    QWidget *step_ = nullptr;
    VeskButton *cancel_ = nullptr;
    VeskButton *restart_ = nullptr;
    VeskButton *continue_ = nullptr;
    VeskButton *close_ = nullptr;
    ViewModelBuilder<L1RestartViewModel> *builder_ = nullptr;
};
