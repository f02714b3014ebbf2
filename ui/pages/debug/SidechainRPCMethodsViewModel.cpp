/*
 * Keeps the selected method and the outcome of its last call, and decides which text of it may be
 * shown or copied. select() and execute() both clear the outcome and raise generation_; execute()
 * remembers its number and stores what came back only if that number still stands. An answer with
 * secrets is kept beside its masked form, which resultText() returns until reveal().
 */
#include "ui/pages/debug/SidechainRPCMethodsViewModel.h"

#include "core/debug/RpcMethodCall.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/rpcs/ridovuvi/RidovuviPayloads.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/debug/DebugCalls.h"

#include <QPointer>
#include <algorithm>

SidechainRPCMethodsViewModel::SidechainRPCMethodsViewModel(QObject *parent)
    : BaseViewModel(parent), rpc_(locator().get<SidechainRPC>()), all_(ridovuviRPCMethods()) {
    // Sorted once; filter() keeps this order.
    std::sort(all_.begin(), all_.end());
}

QStringList SidechainRPCMethodsViewModel::filter(const QString &query) const {
    if (query.isEmpty()) return all_;
    QStringList out;
    for (const QString &m : all_)
        if (m.toLower().contains(query.toLower())) out.append(m);
    return out;
}

void SidechainRPCMethodsViewModel::clearResult() {
    answer_.reset();
    masked_.reset();
    error_.reset();
    // Each new call starts masked again, so pressing Show for one answer does not uncover the
    // next.
    revealed_ = false;
}

void SidechainRPCMethodsViewModel::select(const QString &method) {
    selected_ = method;
    clearResult();
    // An answer still out for the method left behind is dropped.
    ++generation_;
    // The dropped call returns before it would clear this flag; left set, it would keep the new
    // method from running.
    executing_ = false;
    notifyListeners();
}

std::optional<QString> SidechainRPCMethodsViewModel::resultText() const {
    // The error comes first because answer_ can be set beside it: if masking throws after the
    // answer was formatted, the error is shown and not the unmasked answer.
    if (error_) return error_;
    if (isMasked()) return masked_;
    return answer_;
}

void SidechainRPCMethodsViewModel::reveal() {
    revealed_ = true;
    notifyListeners();
}

std::optional<QString> SidechainRPCMethodsViewModel::copyText() const {
    if (isMasked()) return std::nullopt;
    return resultText();
}

QCoro::Task<void> SidechainRPCMethodsViewModel::execute(QString parameters) {
    if (!selected_ || executing_) co_return;
    QPointer<SidechainRPCMethodsViewModel> self(this);
    const QString method = *selected_;
    const quint64 generation = ++generation_;
    executing_ = true;
    clearResult();
    notifyListeners();
    const std::shared_ptr<SidechainRPC> rpc = rpc_;
    std::optional<QString> answer, masked, error;
    try {
        // Inside the try, so parameters that fail to parse are reported like a failed call.
        const std::optional<RpcMethodCall::Json> params = RpcMethodCall::parameters(parameters);
        const auto call = [&] { return rpc->callRAW(method, params); };
        const std::optional<RpcMethodCall::Json> result = co_await withTimeLimit(kDebugCallLimitMs, method, call);
        answer = RpcMethodCall::formatResult(result);
        if (RpcMethodCall::answersSecret(method)) {
            masked = QStringLiteral("•••••• (hidden: press Show)");
        } else if (result) {
            const RpcMethodCall::Json hidden = RpcMethodCall::maskSecrets(*result);
            // Masked only if something was hidden; otherwise the answer shows plainly, without
            // Show.
            if (hidden != *result) masked = RpcMethodCall::formatResult(hidden);
        }
    } catch (...) {
        error = QStringLiteral("Error: ") + redactSecrets(LogError(std::current_exception()).text);
    }
    // self is tested first, as a destroyed model has no generation_ to read. If this call took
    // number 5 and select() has since made it 6, the outcome is dropped.
    if (!self || self->isDisposed() || generation != self->generation_) co_return;
    self->answer_ = answer;
    self->masked_ = masked;
    self->error_ = error;
    self->executing_ = false;
    self->notifyListeners();
}
