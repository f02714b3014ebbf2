/*
 * Shows one explorer target in a side panel. setTarget drops the previous outcome, draws at once
 * and, unless the target carries its own activity, starts load; load awaits read, stores either an
 * answer or an error and draws again. The counter loads_ ties an answer to the target it was asked
 * for, so a late one changes nothing. Each draw builds a new panel and replaces the former one.
 */
#include "ui/pages/chainexplorer/ExplorerDetail.h"

#include "core/utils/Async.h"
#include "ui/pages/chainexplorer/ExplorerModel.h"
#include "ui/widgets/containers/VeskSidePanel.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/feedback/VeskStatusNotice.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <stdexcept>

using namespace explorer::v1;

namespace {
// The largest value a quint32 holds, so the cast in read cannot wrap a height that passed the
// check.
constexpr qint64 kMaxHeight = 4294967295LL;
} // namespace

ExplorerDetail::ExplorerDetail(ExplorerPanelContext context, QWidget *parent)
    : QWidget(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("explorerDetail"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
}

void ExplorerDetail::setTarget(ExplorerTargetPtr target) {
    if (target == target_) return;
    target_ = std::move(target);
    // A null target is stored but draws and loads nothing; the panel on show stays.
    if (!target_) return;
    const int counter = ++loads_;
    // The monostate means "nothing read yet": render shows the reading panel for it, and the check
    // below starts a load only while it is still there.
    result_ = std::monostate();
    if (target_->activity) result_ = *target_->activity;
    error_.reset();
    render();
    if (std::holds_alternative<std::monostate>(result_))
        detach(load(target_, counter), QStringLiteral("explorer detail"));
}

QCoro::Task<ExplorerDetail::Result> ExplorerDetail::read(ExplorerModel *model, ExplorerTargetPtr target) {
    switch (target->kind) {
    case ExplorerTarget::Kind::block: {
        std::optional<quint32> height;
        if (target->height || !target->typedHeight.isEmpty()) {
            // A typed height outside the chain's range is refused as typed, never wrapped into another block.
            if (!target->height || *target->height < 0 || *target->height > kMaxHeight) {
                // The text the user typed is quoted where there is one, since it may have no
                // number to show.
                const std::string shown = target->typedHeight.isEmpty() ? std::to_string(target->height.value_or(0))
                                                                        : target->typedHeight.toStdString();
                throw std::out_of_range("Block height " + shown + " is out of range (0 to 4294967295)");
            }
            height = quint32(*target->height);
        }
        std::optional<QString> hash;
        if (!target->id.isEmpty()) hash = target->id;
        co_return Result(co_await model->block(hash, height));
    }
    case ExplorerTarget::Kind::transaction: co_return Result(co_await model->transaction(target->id));
    case ExplorerTarget::Kind::deposit: co_return Result(target->activity.value_or(Activity()));
    case ExplorerTarget::Kind::address: co_return Result(co_await model->address(target->id));
    case ExplorerTarget::Kind::search: break;
    }
    // Transaction first, then block, then address; the address's failure is the search's.
    try {
        // Any failure moves on to the next kind, a time limit too, so a search can wait out three
        // limits in turn.
        co_return Result(co_await model->transaction(target->id));
    } catch (...) {}
    try {
        co_return Result(co_await model->block(target->id, std::nullopt));
    } catch (...) {}
    co_return Result(co_await model->address(target->id));
}

QCoro::Task<void> ExplorerDetail::load(ExplorerTargetPtr target, int counter) {
    // The widget may be deleted during the await, so members are touched only after this guard is
    // checked.
    QPointer<ExplorerDetail> self(this);
    ExplorerModel *model = context_.model;
    Result answer;
    std::optional<QString> failure;
    try {
        answer = co_await read(model, target);
    } catch (...) {
        failure = VeskActionErrors::describe(std::current_exception());
    }
    // With target A loading as 1 and B as 2, A's answer or failure finds loads_ at 2 and is
    // dropped.
    if (!self || self->loads_ != counter) co_return;
    if (failure) self->error_ = failure;
    else self->result_ = std::move(answer);
    self->render();
}

void ExplorerDetail::render() {
    // The error comes first because a failed load leaves result_ empty, which would otherwise draw
    // as still reading.
    if (error_) {
        showPanel(ExplorerPanels::notFound(*error_, context_));
        return tellPanel(*error_, QAccessible::AlertMessage);
    }
    if (const auto *b = std::get_if<GetBlockResponse>(&result_)) showPanel(ExplorerPanels::block(*b, context_));
    else if (const auto *t = std::get_if<Transaction>(&result_)) showPanel(ExplorerPanels::transaction(*t, context_));
    else if (const auto *a = std::get_if<Activity>(&result_)) showPanel(ExplorerPanels::deposit(*a, context_));
    else if (const auto *a = std::get_if<GetAddressResponse>(&result_))
        showPanel(ExplorerPanels::address(*a, context_));
    else return showPanel(ExplorerPanels::reading(context_));
    // Reached only with an answer, as the reading state returned above. The panel must be in place
    // by now, because tellPanel uses panel_.
    tellPanel(panel_->accessibleText(), QAccessible::Notification);
}

void ExplorerDetail::tellPanel(const QString &words, QAccessible::Role role) {
    // A panel opened from where the focus stays (a search typed, a card of
    // the strip) is told as it shows; one the focus went into is heard by it.
    const QWidget *focus = QApplication::focusWidget();
    if (focus && panel_->isAncestorOf(focus)) return;
    VeskStatusNotice::tell(panel_, words, role);
}

void ExplorerDetail::showPanel(VeskSidePanel *panel) {
    if (panel_) {
        layout()->removeWidget(panel_);
        panel_->hide();
        // Deletion waits for the event loop, so a handler of the old panel that is still running
        // can finish.
        panel_->deleteLater();
    }
    panel_ = panel;
    layout()->addWidget(panel_);
}
