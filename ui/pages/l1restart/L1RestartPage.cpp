/*
 * Walks the user through one restart: a question, a running step, then success or failure. The
 * constructor sets up the page frame and binds the view model, build() makes the widgets, and
 * refresh() redraws them from the model's state. Restart Now runs the model's start(); Cancel,
 * Continue, Close, the back button and Escape lead to close(), which emits the result a single
 * time. refresh() uses the widget pointers that build() fills, so build() has to come first.
 */
#include "ui/pages/l1restart/L1RestartPage.h"

#include "ui/theme/VeskColor.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/components/ProgressStepTile.h"
#include "ui/widgets/containers/VeskDetailGroup.h"
#include "ui/widgets/core/VeskAppBar.h"
#include "ui/widgets/core/VeskPage.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSeparator.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {
// Taken once during static initialisation, so the green stays the same for the whole run.
const QColor kDoneGreen = veskHealthyGreen();
constexpr int kColumnWidth = 520;
} // namespace

L1RestartPage::L1RestartPage(QString message, QWidget *parent) : QWidget(parent), message_(std::move(message)) {
    setObjectName(QStringLiteral("l1RestartPage"));
    // The model is bound once the app bar is there: its back button follows the model too.
    auto *body = new QWidget;
    auto *page = new VeskPage(VeskText::secondary12(QString()), body, [this] { handleBack(); });
    // The cast gives null when the page's bar is of another type, which is why the code here tests
    // appBar_ before using it.
    appBar_ = qobject_cast<VeskAppBar *>(page->appBar());
    if (appBar_ && appBar_->backButton()) appBar_->backButton()->setAccessibleName(QStringLiteral("Back"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(page);
    builder_ = hostModel<L1RestartViewModel>(body, {.build = [this](L1RestartViewModel &) { return build(); },
                                                    .render = [this](L1RestartViewModel &m) { refresh(m); }});
}

QWidget *L1RestartPage::build() {
    auto *root = new QWidget;
    auto *outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *column = new QWidget;
    column->setMaximumWidth(kColumnWidth);
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(12);
    icon_ = new VeskSvgView(VeskSvgAsset::iconRestart, std::nullopt, false, QSizeF(48, 48));
    icon_->setObjectName(QStringLiteral("restartIcon"));
    col->addWidget(icon_, 0, Qt::AlignHCenter);
    VeskTextOptions centredText;
    centredText.align = Qt::AlignHCenter;
    heading_ = VeskText::primary24(QString(), centredText);
    heading_->setObjectName(QStringLiteral("restartHeading"));
    col->addWidget(heading_);
    text_ = VeskText::secondary13(QString(), centredText);
    text_->setObjectName(QStringLiteral("restartText"));
    col->addWidget(text_);
    auto *stepHolder = new QWidget;
    stepLayout_ = new QVBoxLayout(stepHolder);
    stepLayout_->setContentsMargins(0, 0, 0, 0);
    stepBox_ = new VeskDetailGroup({stepHolder});
    stepBox_->setObjectName(QStringLiteral("restartStepBox"));
    col->addSpacing(8);
    col->addWidget(stepBox_);
    col->addStretch(1);

    // Stretches of 1, 100 and 1 give the column nearly all the width until it reaches its maximum;
    // the rest then goes to the sides. In a view 1000 px wide the column stops at 520 and each
    // side gets about 240.
    auto *centred = new QWidget;
    auto *centre = new QHBoxLayout(centred);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch(1);
    centre->addWidget(column, 100);
    centre->addStretch(1);
    auto *scroll = new VeskScrollArea;
    scroll->setContent(centred);
    outer->addWidget(scroll, 1);

    outer->addWidget(new VeskSeparator);
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 12, 20, 0);
    row->setSpacing(12);
    row->addStretch(1);
    cancel_ = new VeskButton(QStringLiteral("Cancel"), VeskButton::sync([this] { close(false); }));
    cancel_->setObjectName(QStringLiteral("restartCancel"));
    // Nothing follows the call here: start() records its outcome in the model, and refresh() moves
    // the page on from that.
    restart_ = new VeskButton(QStringLiteral("Restart Now"), [this]() -> QCoro::Task<void> { return model().start(); });
    restart_->setObjectName(QStringLiteral("restartNow"));
    continue_ = new VeskButton(QStringLiteral("Continue"), VeskButton::sync([this] { close(true); }));
    continue_->setObjectName(QStringLiteral("restartContinue"));
    VeskButtonOptions secondary;
    secondary.variant = ButtonVariant::secondary;
    close_ = new VeskButton(QStringLiteral("Close"), VeskButton::sync([this] { close(false); }), secondary);
    close_->setObjectName(QStringLiteral("restartClose"));
    // All four buttons sit in the row together; refresh() decides by state which of them show.
    for (VeskButton *b : {cancel_, restart_, continue_, close_}) row->addWidget(b);
    outer->addWidget(bar);
    return root;
}

void L1RestartPage::refresh(const L1RestartViewModel &m) {
    using State = L1RestartViewModel::State;
    const State state = m.state();
    switch (state) {
    case State::idle:
    case State::running:
        icon_->setAsset(VeskSvgAsset::iconRestart);
        // Success uses a fixed colour and the other states a theme role, so the fixed colour is
        // emptied before the role is set.
        icon_->setColor(std::nullopt);
        icon_->setTintRole(&VeskColor::primary);
        heading_->setText(QStringLiteral("Apply Changes"));
        text_->setText(state == State::idle
                           ? message_
                           : QStringLiteral("Stopping Enforcer and Bitcoin Core, then starting them on the new "
                                            "configuration..."));
        break;
    case State::done:
        icon_->setAsset(VeskSvgAsset::circleCheck);
        icon_->setColor(kDoneGreen);
        heading_->setText(QStringLiteral("Restart Complete"));
        text_->setText(QStringLiteral("Bitcoin Core and Enforcer have been restarted."));
        break;
    case State::failed:
        icon_->setAsset(VeskSvgAsset::circleAlert);
        icon_->setColor(std::nullopt);
        icon_->setTintRole(&VeskColor::error);
        heading_->setText(QStringLiteral("Restart Failed"));
        text_->setText(m.error().value_or(QString()));
        break;
    }
    // The icon is announced with the heading's words, so this has to follow the switch that sets
    // them.
    icon_->setAccessibleName(heading_->text());

    stepBox_->setVisible(state != State::idle);
    // The tile is drawn for one state; a new one replaces it (it takes no focus).
    delete step_;
    // The flags come from the state: a successful restart passes true, false, its duration and
    // false; a running one passes false, false, no duration and true.
    step_ = new ProgressStepTile(L1RestartViewModel::kStepLabel, state == State::done, state == State::failed,
                                 m.stepDuration(), state == State::running);
    stepLayout_->addWidget(step_);

    // Idle offers Cancel and Restart Now, success only Continue, failure only Close. While the
    // restart runs no button shows, which matches canClose() being false.
    cancel_->setVisible(state == State::idle);
    restart_->setVisible(state == State::idle);
    continue_->setVisible(state == State::done);
    close_->setVisible(state == State::failed);
    if (appBar_ && appBar_->backButton()) appBar_->backButton()->setButtonDisabled(!m.canClose());
    // The focus goes to the one way on once the restart ended.
    if (state == State::done && !continue_->hasFocus()) continue_->setFocus(Qt::OtherFocusReason);
    if (state == State::failed && !close_->hasFocus()) close_->setFocus(Qt::OtherFocusReason);
}

// Visibility is asked relative to the page, so the answer holds even before the page itself is on
// screen. During the restart no button qualifies and the page keeps the focus, so Escape still
// arrives at keyPressEvent().
void L1RestartPage::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    // Opened over the editor, the page hands the keys to its way on, where the
    // ring shows them: Cancel before the restart, then Continue or Close.
    for (VeskButton *way : {cancel_, continue_, close_})
        if (way->isVisibleTo(this) && !way->isDisabled()) {
            way->setFocus(event->reason());
            return;
        }
}

// Before the start done() is false, so going back counts as a cancel; after a success it reports
// true, just as Continue does.
void L1RestartPage::handleBack() {
    if (!model().canClose()) return;
    close(model().done());
}

void L1RestartPage::close(bool result) {
    if (closed_) return;
    // Set before the signal goes out, so a slot that calls back into the page cannot make it emit
    // twice.
    closed_ = true;
    emit closed(result);
}

void L1RestartPage::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        handleBack();
        // Accepted even when handleBack() did nothing, so that Escape does not travel on to a
        // parent widget during the restart.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
