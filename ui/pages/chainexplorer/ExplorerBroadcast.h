#pragma once

#include "explorer/v1/explorer.pb.h"
#include "ui/pages/chainexplorer/ExplorerTarget.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class ExplorerModel;
class QVBoxLayout;
class VeskButton;
class VeskCard;
class VeskTextarea;
class VeskTextView;

// What the node said to a broadcast or rebroadcast, with "Open Transaction"
// when given an open action.
QWidget *explorerBroadcastResult(const QString &txid, quint32 peerCount, std::function<void()> open = {});

// The broadcast dialog's content: a card with the pasted transaction and
// "Broadcast", then the result and "Open Transaction" (which closes the dialog
// with the txid). While a broadcast is out the dialog cannot be closed; the
// call has a time limit, so it always ends and the dialog can be closed again.
class ExplorerBroadcastDialog : public QWidget {
    Q_OBJECT
public:
    explicit ExplorerBroadcastDialog(ExplorerModel &model, QWidget *parent = nullptr);

    VeskCard *card() const { return card_; }
    VeskTextarea *textArea() const { return text_; }
    VeskButton *broadcastButton() const { return broadcast_; }
    VeskButton *openButton() const { return open_; }
    bool busy() const { return busy_; }
    const std::optional<QString> &error() const { return error_; }
    const std::optional<explorer::v1::BroadcastTransactionResponse> &result() const { return result_; }

    QCoro::Task<void> broadcast();
    // Closes without a result, unless busy. Escape does too: only a click
    // beside the dialog, easily made by mistake, leaves it open.
    void requestClose();
    // Its full width from the start: a long error line would widen it.
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void render();
    void setBusy(bool busy);

    ExplorerModel &model_;
    VeskCard *card_;
    QWidget *form_;
    VeskTextarea *text_;
    VeskButton *broadcast_;
    QWidget *resultBox_;
    QVBoxLayout *resultLayout_;
    VeskButton *open_ = nullptr;
    bool busy_ = false;
    std::optional<QString> error_;
    std::optional<explorer::v1::BroadcastTransactionResponse> result_;
};

// The header's "More actions" button with "Broadcast Transaction"; an empty
// box for chains whose node takes no JSON transactions. One dialog at a time.
class ExplorerBroadcastButton : public QWidget {
    Q_OBJECT
public:
    ExplorerBroadcastButton(ExplorerModel &model, std::function<void(ExplorerTargetPtr)> open,
                            QWidget *parent = nullptr);

    QWidget *menuButton() const { return button_; }
    bool dialogOpen() const { return dialogOpen_; }
    QCoro::Task<void> openDialog();

private:
    ExplorerModel &model_;
    std::function<void(ExplorerTargetPtr)> open_;
    QWidget *button_ = nullptr;
    bool dialogOpen_ = false;
};

// "Rebroadcast" and the copy of the signed form for an unconfirmed transfer
// of a chain that allows them; nothing otherwise.
class ExplorerTransactionActions : public QWidget {
    Q_OBJECT
public:
    ExplorerTransactionActions(ExplorerModel &model, const explorer::v1::Transaction &transaction,
                               std::function<void(ExplorerTargetPtr)> open, QWidget *parent = nullptr);

    VeskButton *rebroadcastButton() const { return rebroadcast_; }
    VeskTextView *errorLine() const { return errorLine_; }
    VeskTextView *messageLine() const { return messageLine_; }
    bool busy() const { return busy_; }

    QCoro::Task<void> rebroadcast();
    // Puts the signed transaction on the clipboard; a stored result stays.
    QCoro::Task<void> copy();

private:
    void render();

    ExplorerModel &model_;
    QString txid_;
    std::function<void(ExplorerTargetPtr)> open_;
    VeskButton *rebroadcast_ = nullptr;
    VeskTextView *errorLine_ = nullptr;
    VeskTextView *messageLine_ = nullptr;
    QWidget *resultBox_ = nullptr;
    QVBoxLayout *resultLayout_ = nullptr;
    bool busy_ = false;
    std::optional<QString> error_;
    std::optional<QString> message_;
    std::optional<explorer::v1::RebroadcastTransactionResponse> result_;
};
