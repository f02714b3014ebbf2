#pragma once

#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

class VeskButton;
class VeskTextField;

// "Connect to Peer": one address field; "Connect" hands the trimmed address
// to onConnect and closes the dialog when the attempt is over. A blank
// address asks for one; should onConnect fail, the dialog stays open with
// the failure.
class ConnectPeerDialog : public QWidget {
    Q_OBJECT
public:
    using OnConnect = std::function<QCoro::Task<void>(QString address)>;

    explicit ConnectPeerDialog(OnConnect onConnect, QWidget *parent = nullptr);

private:
    QCoro::Task<void> connectPeer();
    void setConnecting(bool connecting);

    OnConnect onConnect_;
    VeskTextField *field_;
    VeskButton *connect_;
    VeskButton *cancel_ = nullptr; // outside Dorvane v2
};
