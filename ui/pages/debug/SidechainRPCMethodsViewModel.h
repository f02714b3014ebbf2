#pragma once

#include "core/classes/BaseViewModel.h"

#include <qcoro/qcorotask.h>

#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

class SidechainRPC;

// The RPC Methods tab's state: the selected method and the last answer. An
// answer that holds a secret (a new seed phrase, values under secret-named
// keys) is kept masked until the user asks to see it; nothing of a call,
// its parameters or its answer is logged.
class SidechainRPCMethodsViewModel : public BaseViewModel {
    Q_OBJECT
public:
    explicit SidechainRPCMethodsViewModel(QObject *parent = nullptr);

    // The methods whose name holds the query, in any letter case.
    QStringList filter(const QString &query) const;

    const std::optional<QString> &selected() const { return selected_; }
    void select(const QString &method);
    bool executing() const { return executing_; }

    // The result as shown: "Error: …", the answer, or its masked form until revealed.
    std::optional<QString> resultText() const;
    bool isError() const { return error_.has_value(); }
    bool isMasked() const { return masked_.has_value() && !revealed_; }
    void reveal();
    // What "Copy" puts on the clipboard: none while the result is masked.
    std::optional<QString> copyText() const;

    // Runs the selected method with the typed parameters.
    QCoro::Task<void> execute(QString parameters);

private:
    void clearResult();

    const std::shared_ptr<SidechainRPC> rpc_;
    QStringList all_;
    std::optional<QString> selected_;
    bool executing_ = false;
    quint64 generation_ = 0;
    std::optional<QString> answer_;
    std::optional<QString> masked_;
    std::optional<QString> error_;
    bool revealed_ = false;
};
