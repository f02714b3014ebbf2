#pragma once

#include "ui/pages/reset/ResetConfirmationViewModel.h"
#include "ui/viewmodels/ModelBinding.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class PathTreeView;
class QStackedWidget;
class QVBoxLayout;
class ResetStatusIcon;
class VeskButton;
class VeskSvgView;
class VeskTextView;
class LoadingIndicator;

// The reset of chosen data: the daemon's list of what that means, shown as a
// tree, then each file's fate as the daemon reports it. Pushed as a full
// page; it closes with true once a deletion has run, false when left before.
// While the deletion runs it cannot be left.
class ResetConfirmationPage : public QWidget {
    Q_OBJECT
public:
    ResetConfirmationPage(std::vector<orchestrator::v1::SingleDeletion> deletions, std::shared_ptr<Logger> log,
                          QWidget *parent = nullptr);

    // Pushes the page over the window of context and answers what it closed with.
    static QCoro::Task<bool> push(QWidget *context, std::vector<orchestrator::v1::SingleDeletion> deletions,
                                  std::shared_ptr<Logger> log);

    ResetConfirmationViewModel &model() const { return builder_->model(); }
    ViewModelBuilder<ResetConfirmationViewModel> *builder() const { return builder_; }
    VeskButton *backButton() const { return back_; }
    VeskButton *cancelButton() const { return cancel_; }
    VeskButton *deleteButton() const { return delete_; }
    VeskButton *continueButton() const { return continue_; }
    // Start: tries again to start what the reset stopped, after that failed.
    VeskButton *startAgainButton() const { return startAgain_; }
    VeskTextView *restartText() const { return restart_; }
    VeskTextView *title() const { return title_; }
    // The app bar's title: the page's heading in every state.
    VeskTextView *heading() const { return heading_; }
    VeskTextView *statusText() const { return status_; }
    VeskTextView *messageText() const { return message_; }
    VeskTextView *streamErrorText() const { return streamError_; }
    PathTreeView *tree() const { return tree_; }
    // The lines of the running or finished deletion, in row order.
    struct Line {
        ResetStatusIcon *icon;
        VeskTextView *path;
        VeskTextView *note;
    };
    const QList<Line> &lines() const { return lines_; }
    const QList<Line> &excludedLines() const { return excludedLines_; }

    // Leaves the page with whether a deletion ran; refused while it runs.
    void handleBack();

signals:
    // The page asked to close (it also closes the page route that holds it).
    void leaveRequested(bool deletionRan);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *build();
    void refresh(const ResetConfirmationViewModel &m);
    void showLines(const ResetConfirmationViewModel &m);
    Line makeLine(QVBoxLayout *into);
    static void fillLine(const Line &line, const ResetConfirmationViewModel::Item &item);

    VeskButton *back_ = nullptr;
    QWidget *gathering_ = nullptr;
    VeskTextView *message_ = nullptr;
    QWidget *content_ = nullptr;
    VeskSvgView *headerIcon_ = nullptr;
    VeskTextView *heading_ = nullptr;
    VeskTextView *title_ = nullptr;
    LoadingIndicator *statusSpinner_ = nullptr;
    VeskTextView *status_ = nullptr;
    QStackedWidget *box_ = nullptr;
    QWidget *boxCard_ = nullptr;
    PathTreeView *tree_ = nullptr;
    QWidget *progress_ = nullptr;
    QVBoxLayout *progressLayout_ = nullptr;
    QWidget *excludedBox_ = nullptr;
    QVBoxLayout *excludedLayout_ = nullptr;
    VeskTextView *streamError_ = nullptr;
    LoadingIndicator *restartSpinner_ = nullptr;
    VeskTextView *restart_ = nullptr;
    VeskButton *startAgain_ = nullptr;
    VeskButton *cancel_ = nullptr;
    VeskButton *delete_ = nullptr;
    VeskButton *continue_ = nullptr;
    QList<Line> lines_;
    QList<Line> excludedLines_;
    ViewModelBuilder<ResetConfirmationViewModel> *builder_ = nullptr;
    bool shownOnce_ = false;
};
