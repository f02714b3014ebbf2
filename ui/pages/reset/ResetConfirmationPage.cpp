/*
 * Shows a reset from preview to outcome. push() opens the page on a route, the first show asks the
 * view model for the file list, and each change in the model comes back through refresh(), which
 * sets the widgets that build() made. The buttons only call the model or handleBack(), so what is
 * visible follows from the model's state. Leaving closes the route with a bool that push() hands
 * to its caller.
 */
#include "ui/pages/reset/ResetConfirmationPage.h"

#include "ui/config/SidechainDisplayName.h"
#include "ui/pages/reset/ResetStatusIcon.h"
#include "ui/theme/VeskColor.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskAppBar.h"
#include "ui/widgets/core/VeskPage.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/core/VeskThemeWatcher.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/loaders/LoadingIndicator.h"
#include "ui/widgets/reset/PathTreeView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

using Status = ResetConfirmationViewModel::Status;
using Mark = ResetConfirmationViewModel::Mark;

namespace {
constexpr int kColumnWidth = 720;
const QColor kGreen = veskHealthyGreen();
const QColor kOrange = QColor::fromRgba(0xFFF7931E);

// Sets either a theme role or a fixed colour, never both: a given colour clears the role, and
// without one an earlier fixed colour is cleared. The rest of the text style stays as it was.
void setRole(VeskTextView *text, VeskColor::Role role, std::optional<QColor> color = std::nullopt) {
    VeskTextStyle s = text->textStyle();
    s.role = color ? nullptr : role;
    s.color = color;
    text->setTextStyle(s);
}

QString outsideNote() {
    return QStringLiteral("Not deleted: outside %1's folders")
        .arg(SidechainDisplayName::current().value_or(QStringLiteral("Ridovuvi")));
}

// Joins the note for the row's mark and the daemon's error with a colon. A row not in the preview
// that failed with "busy" reads "Not in the preview: busy". A row left alone loses its note once
// the daemon reports it, as it is no longer pending.
QString noteFor(const ResetConfirmationViewModel::Item &item) {
    QStringList parts;
    switch (item.mark) {
    case Mark::outside:
        if (item.status == Status::pending) parts << outsideNote();
        break;
    case Mark::notPreviewed: parts << QStringLiteral("Not in the preview"); break;
    case Mark::notReported: parts << QStringLiteral("Not reported by the daemon"); break;
    case Mark::none: break;
    }
    if (item.status == Status::error && !item.error.isEmpty()) parts << item.error;
    return parts.join(QStringLiteral(": "));
}

// The task is taken by value so that it lives in this coroutine's frame until the route closes. An
// invalid QVariant converts to false, the same answer as leaving before a deletion.
QCoro::Task<bool> awaitLeave(QCoro::Task<QVariant> route) {
    const QVariant value = co_await std::move(route);
    co_return value.toBool();
}
} // namespace

ResetConfirmationPage::ResetConfirmationPage(std::vector<orchestrator::v1::SingleDeletion> deletions,
                                             std::shared_ptr<Logger> log, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("resetConfirmationPage"));
    // The make lambda holds the list and the logger as const captures, so it hands copies to the
    // model and can run more than once.
    builder_ = hostModel<ResetConfirmationViewModel>(
        this, {.build = [this](ResetConfirmationViewModel &) { return build(); },
               .render = [this](ResetConfirmationViewModel &m) { refresh(m); },
               .make = [deletions = std::move(deletions),
                        log = std::move(log)] { return new ResetConfirmationViewModel(deletions, log); }});
}

QCoro::Task<bool> ResetConfirmationPage::push(QWidget *context, std::vector<orchestrator::v1::SingleDeletion> deletions,
                                              std::shared_ptr<Logger> log) {
    // The builder owns its list and logger, so it does not depend on the arguments of push() when
    // it is called.
    auto builder = [deletions = std::move(deletions), log = std::move(log)]() -> QWidget * {
        return new ResetConfirmationPage(deletions, log);
    };
    return awaitLeave(VeskDialogs::pushPage(context, QStringLiteral("Reset confirmation"), builder));
}

// Makes all fixed widgets once, most texts still empty. refresh() uses the members set here
// without null checks, so each of them has to exist before the first refresh.
QWidget *ResetConfirmationPage::build() {
    auto *body = new QWidget;
    auto *centre = new QHBoxLayout(body);
    centre->setContentsMargins(24, 0, 24, 0);
    auto *column = new QWidget;
    // The column holds lines of the path tree: it widens with the text, up
    // to the window's width, so that larger text is not sooner cut.
    const auto fit = [column] {
        // At a text scale of 1.5 the limit is 720 * 1.5 = 1080 pixels.
        column->setMaximumWidth(qRound(kColumnWidth * VeskTheme::holderFor(column).kitTextScale()));
    };
    new VeskThemeWatcher(column, fit);
    fit();
    centre->addStretch(1);
    // With stretches of 1, 100 and 1 the column takes nearly all the width until it meets its
    // maximum; what is left then goes evenly to both sides and keeps it centred.
    centre->addWidget(column, 100);
    centre->addStretch(1);
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    // While gathering: a small spinner and its words.
    gathering_ = new QWidget;
    auto *g = new QHBoxLayout(gathering_);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(8);
    auto *spinner = new LoadingIndicator;
    spinner->setFixedSize(16, 16);
    g->addWidget(spinner);
    g->addWidget(VeskText::primary13(QStringLiteral("Gathering files...")), 1);
    col->addWidget(gathering_);

    message_ = VeskText::primary13(QString());
    message_->setObjectName(QStringLiteral("resetMessage"));
    col->addWidget(message_);

    content_ = new QWidget;
    auto *c = new QVBoxLayout(content_);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    headerIcon_ = new VeskSvgView(VeskSvgAsset::iconWarning, std::nullopt, true, QSizeF(24, 24));
    title_ = VeskText::primary20(QString(), {.bold = true});
    title_->setObjectName(QStringLiteral("resetTitle"));
    title_->setAccessibleRole(QAccessible::Heading);
    header->addWidget(headerIcon_);
    header->addWidget(title_, 1);
    c->addLayout(header);

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    statusSpinner_ = new LoadingIndicator;
    statusSpinner_->setFixedSize(14, 14);
    status_ = VeskText::primary13(QString());
    status_->setObjectName(QStringLiteral("resetStatus"));
    statusRow->addWidget(statusSpinner_);
    statusRow->addWidget(status_, 1);
    c->addLayout(statusRow);

    // The rounded box: the preview tree, then the deletion's lines.
    box_ = new QStackedWidget;
    tree_ = new PathTreeView;
    tree_->setAccessibleName(QStringLiteral("Files to delete"));
    // The tree must be added first: refresh() picks the pages of this stack by number, 0 for the
    // tree and 1 for the deletion's lines.
    box_->addWidget(tree_);
    auto *scroll = new VeskScrollArea;
    scroll->setObjectName(QStringLiteral("resetProgress"));
    progress_ = new QWidget;
    progressLayout_ = new QVBoxLayout(progress_);
    progressLayout_->setContentsMargins(0, 0, 0, 0);
    progressLayout_->setSpacing(6);
    // This stretch stays last and pushes the lines to the top; makeLine() inserts in front of it.
    progressLayout_->addStretch(1);
    scroll->setContent(progress_);
    box_->addWidget(scroll);
    VeskCardOptions card;
    card.withPadding = true;
    auto *boxCard = new VeskCard(box_, card);
    boxCard->setMinimumHeight(160);
    // Kept apart from box_ because refresh() has to hide the whole card, frame included, and not
    // just the stack inside it.
    boxCard_ = boxCard;
    c->addWidget(boxCard, 1);

    excludedBox_ = new QWidget;
    excludedLayout_ = new QVBoxLayout(excludedBox_);
    excludedLayout_->setContentsMargins(0, 0, 0, 0);
    excludedLayout_->setSpacing(6);
    c->addWidget(excludedBox_);

    streamError_ = VeskText::primary12(QString());
    streamError_->setObjectName(QStringLiteral("resetStreamError"));
    setRole(streamError_, &VeskColor::error);
    c->addWidget(streamError_);

    // What the reset stopped, started again once it has ended.
    auto *restartRow = new QHBoxLayout;
    restartRow->setSpacing(8);
    restartSpinner_ = new LoadingIndicator;
    restartSpinner_->setFixedSize(14, 14);
    VeskTextOptions whole;
    // The restart line can carry an error text followed by a hint on what to do, so it is not cut
    // short.
    whole.ellipsis = false;
    restart_ = VeskText::primary13(QString(), whole);
    restart_->setObjectName(QStringLiteral("resetRestart"));
    restartRow->addWidget(restartSpinner_, 0, Qt::AlignTop);
    restartRow->addWidget(restart_, 1);
    c->addLayout(restartRow);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    // Cancel, Continue, the back button and Escape all go through handleBack(), so one check
    // decides whether the page may close and with what value.
    cancel_ = new VeskButton(QStringLiteral("Cancel"), VeskButton::sync([this] { handleBack(); }));
    cancel_->setObjectName(QStringLiteral("resetCancel"));
    VeskButtonOptions destructive;
    destructive.variant = ButtonVariant::destructive;
    delete_ = new VeskButton(QString(), VeskButton::sync([this] { model().startDeletion(); }), destructive);
    delete_->setObjectName(QStringLiteral("resetDelete"));
    continue_ = new VeskButton(QStringLiteral("Continue"), VeskButton::sync([this] { handleBack(); }));
    continue_->setObjectName(QStringLiteral("resetContinue"));
    VeskButtonOptions secondary;
    secondary.variant = ButtonVariant::secondary;
    startAgain_ =
        new VeskButton(QStringLiteral("Start"), VeskButton::sync([this] { model().startAgain(); }), secondary);
    startAgain_->setObjectName(QStringLiteral("resetStartAgain"));
    buttons->addWidget(cancel_);
    buttons->addWidget(delete_);
    buttons->addWidget(startAgain_);
    buttons->addWidget(continue_);
    c->addLayout(buttons);
    col->addWidget(content_, 1);
    // Has no effect at 0. refresh() raises it to 1 when the box is hidden and finds it as the last
    // item of the column, so nothing may be added after it.
    col->addStretch(0);

    // Every state has its heading, "Nothing to delete." included.
    heading_ = VeskText::primary13(QStringLiteral("Reset"));
    auto *page = new VeskPage(heading_, body, [this] { handleBack(); });
    back_ = static_cast<VeskAppBar *>(page->appBar())->backButton();
    return page;
}

// Qt sends a show event each time the page is shown again, after being hidden for instance; the
// flag lets only the first one start the gathering.
void ResetConfirmationPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    model().gather();
}

void ResetConfirmationPage::keyPressEvent(QKeyEvent *event) {
    // Escape is the page's back key, refused like the button while deleting.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepted even if handleBack() then refuses, so that the key does not travel on to a
        // parent widget while the deletion runs.
        event->accept();
        handleBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The value tells whether a deletion was started, not whether it worked: a reset in which each
// file failed still closes with true.
void ResetConfirmationPage::handleBack() {
    const ResetConfirmationViewModel &m = model();
    if (!m.canLeave()) return;
    const bool ran = m.started();
    // The page is still used after this signal, so a directly connected receiver must not delete
    // it on the spot.
    emit leaveRequested(ran);
    VeskDialogRoute::closeOf(this, QVariant(ran));
}

// Brings all widgets in line with the model and may run any number of times. It first settles
// which of gathering, failed, nothing or content applies, then fills the content, and shows it
// last.
void ResetConfirmationPage::refresh(const ResetConfirmationViewModel &m) {
    back_->setButtonDisabled(!m.canLeave());
    gathering_->setVisible(m.gathering());
    const bool failed = !m.gathering() && m.gatherError();
    // Needs a finished gathering without error, so it never holds together with failed. With no
    // items but two excluded rows, both the message and the content with those two rows show.
    const bool nothing = !m.gathering() && !failed && m.items().isEmpty();
    // The outcome is spoken as it shows, the focus left on Back: its words
    // are set before it shows, and told again if they change while it shows.
    const bool messageShown = message_->isVisible();
    const QString messageWas = message_->text();
    message_->setAccessibleRole(failed ? QAccessible::AlertMessage : QAccessible::Notification);
    if (failed) message_->setText(QStringLiteral("Could not compute reset preview: ") + *m.gatherError());
    else if (nothing) message_->setText(QStringLiteral("Nothing to delete."));
    message_->setVisible(failed || nothing);
    // isVisible() is also false while a parent is hidden, so a text set before the page is on
    // screen is not announced as a change.
    if (messageShown && message_->isVisible() && message_->text() != messageWas)
        VeskAccessible::announceChanged(message_);
    // Rows left alone are listed also when nothing else is to be deleted.
    const bool contentShown = !m.gathering() && !failed && (!nothing || !m.excluded().isEmpty());
    if (!contentShown) content_->setVisible(false);
    // The content is hidden at this point, so its widgets can keep their old state. Below here the
    // gathering has succeeded.
    if (m.gathering() || failed) return;

    using H = ResetConfirmationViewModel::Header;
    switch (m.header()) {
    case H::confirm:
        headerIcon_->setAsset(VeskSvgAsset::iconWarning);
        // No fixed colour here: the tint comes from the theme's error role, as in the failed
        // state, while success and partial use a fixed green and orange.
        headerIcon_->setColor(std::nullopt);
        headerIcon_->setTintRole(&VeskColor::error);
        title_->setText(QStringLiteral("Confirm Deletion"));
        break;
    case H::success:
        headerIcon_->setAsset(VeskSvgAsset::circleCheck);
        headerIcon_->setColor(kGreen);
        title_->setText(QStringLiteral("Reset Complete"));
        break;
    case H::partial:
        headerIcon_->setAsset(VeskSvgAsset::iconWarning);
        headerIcon_->setColor(kOrange);
        title_->setText(QStringLiteral("Reset Partially Complete"));
        break;
    case H::failed:
        headerIcon_->setAsset(VeskSvgAsset::circleAlert);
        headerIcon_->setColor(std::nullopt);
        headerIcon_->setTintRole(&VeskColor::error);
        title_->setText(QStringLiteral("Reset Failed"));
        break;
    }
    const bool deleting = m.started() && !m.finished();
    // Turns only until the first report arrives; from then on the status line counts and shows the
    // progress by itself.
    statusSpinner_->setVisible(deleting && m.stopping());
    // The confirmation is spoken as it shows, what will be deleted with it,
    // the focus left on Back as for "Nothing to delete.".
    status_->setAccessibleRole(m.started() ? QAccessible::StaticText : QAccessible::Notification);
    // Reads the title, so the switch above has to set it first.
    status_->setAccessibleWords(m.started() ? QString() : title_->text());
    status_->setText(m.statusLine());
    // With nothing to delete the message above says so once: no header,
    // status line or empty box over the rows left alone.
    headerIcon_->setVisible(!nothing);
    title_->setVisible(!nothing);
    status_->setVisible(!nothing);
    boxCard_->setVisible(!nothing);
    // Without the box nothing here grows: the room left goes below the rows,
    // not between their lines.
    if (auto *col = qobject_cast<QBoxLayout *>(content_->parentWidget()->layout())) {
        // The column holds the gathering row, the message, the content and the final stretch. With
        // nothing to delete the content at index 2 gets 0 and the stretch at index 3 gets 1;
        // otherwise it is the other way round.
        col->setStretch(col->indexOf(content_), nothing ? 0 : 1);
        col->setStretch(col->count() - 1, nothing ? 1 : 0);
    }
    if (!m.started()) {
        // The tree is filled only before the start. Rows that the daemon adds later appear among
        // the lines instead.
        tree_->setPaths(m.previewPaths());
        box_->setCurrentIndex(0);
    } else {
        box_->setCurrentIndex(1);
    }
    showLines(m);
    streamError_->setVisible(m.streamError().has_value());
    if (m.streamError()) streamError_->setText(*m.streamError());
    using R = ResetConfirmationViewModel::Restart;
    const QString restartLine = m.restartLine();
    restartSpinner_->setVisible(m.restart() == R::starting);
    restart_->setVisible(!restartLine.isEmpty());
    setRole(restart_, m.restart() == R::failed ? &VeskColor::error : &VeskColor::text);
    // refresh() also runs for changes that have nothing to do with the restart; the comparison
    // keeps the same line from being spoken again.
    if (restart_->text() != restartLine) {
        restart_->setText(restartLine);
        if (!restartLine.isEmpty()) VeskAccessible::announce(restart_);
    }

    const int n = m.rowCount();
    cancel_->setVisible(!m.started());
    delete_->setVisible(!m.started() && n > 0);
    // Three items give "Delete 3 items"; with a wallet among them the label is "Reset 3 items",
    // since a wallet may be moved and not deleted.
    delete_->setLabel((m.hasWallet() ? QStringLiteral("Reset ") : QStringLiteral("Delete ")) + resetItemCount(n));
    // Cancel goes at the start and Continue comes at the end, so neither shows while the deletion
    // runs.
    continue_->setVisible(m.finished());
    // Start goes once it has worked: the focus it held moves on to Continue.
    const bool startHadFocus = startAgain_->hasFocus();
    // Hiding a widget takes its focus away, which is why the focus is read before this line. The
    // button also hides while a new try is under way, not only after a success.
    startAgain_->setVisible(m.restart() == R::failed);
    if (startHadFocus && !startAgain_->isVisible() && continue_->isVisible()) continue_->setFocus(Qt::OtherFocusReason);
    // Shown once its words are set: a screen reader reads them as it shows.
    content_->setVisible(contentShown);
}

// Adds an empty row of icon, path and note to the given layout; fillLine() gives it its content.
// The layout's parent widget owns the row, and the returned Line only points into it.
ResetConfirmationPage::Line ResetConfirmationPage::makeLine(QVBoxLayout *into) {
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto *icon = new ResetStatusIcon;
    VeskTextOptions mono;
    mono.monospace = true;
    mono.ellipsis = false;
    auto *path = VeskText::primary12(QString(), mono);
    auto *note = VeskText::secondary12(QString());
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(path);
    texts->addWidget(note);
    l->addWidget(icon, 0, Qt::AlignTop);
    l->addLayout(texts, 1);
    // The progress layout ends in a stretch: with two lines its count is 3 and the new row goes in
    // at 2, before the stretch. The excluded layout has none, so there the row goes at the end.
    into->insertWidget(into->count() - (into == progressLayout_ ? 1 : 0), row);
    return Line{icon, path, note};
}

// Sets each property for both outcomes, because the same line is filled again on every refresh and
// its row can turn from pending to failed or done.
void ResetConfirmationPage::fillLine(const Line &line, const ResetConfirmationViewModel::Item &item) {
    line.icon->setStatus(item.status);
    // A row left alone has nothing to report until the daemon reports it anyway.
    line.icon->setVisible(item.mark != Mark::outside || item.status != Status::pending);
    line.path->setText(item.path);
    setRole(line.path, item.status == Status::error ? &VeskColor::error : &VeskColor::text);
    const QString note = noteFor(item);
    line.note->setText(note);
    // A hidden label takes no room in the layout, so a row without a note is one text high.
    line.note->setVisible(!note.isEmpty());
    setRole(line.note, item.status == Status::error ? &VeskColor::error : &VeskColor::textSecondary);
}

// Line i belongs to item i. This holds because the model only appends to its two lists and never
// removes or reorders; the lines therefore only grow, and a row added during the deletion gets a
// new line at the end.
void ResetConfirmationPage::showLines(const ResetConfirmationViewModel &m) {
    while (lines_.size() < m.items().size()) lines_.append(makeLine(progressLayout_));
    for (int i = 0; i < m.items().size(); ++i) fillLine(lines_[i], m.items()[i]);
    while (excludedLines_.size() < m.excluded().size()) excludedLines_.append(makeLine(excludedLayout_));
    for (int i = 0; i < m.excluded().size(); ++i) fillLine(excludedLines_[i], m.excluded()[i]);
    excludedBox_->setVisible(!m.excluded().isEmpty());
}
