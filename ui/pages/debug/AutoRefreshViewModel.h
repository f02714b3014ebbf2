#pragma once

#include "core/classes/BaseViewModel.h"

#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class PollLoop;

// The state a debug tab shares whatever it loads: loading (from the start),
// the text of the last failure, and the auto-refresh switch. A load runs when
// the tab opens, on Refresh or Retry and on every tick while auto-refresh is
// on (switching it on does not load at once); a load started while another
// is out runs beside it, each answer is shown as it arrives, so the one that
// arrives last stays; a load that ends after the tab closed changes nothing.
class AutoRefreshViewModel : public BaseViewModel {
    Q_OBJECT
public:
    bool loading() const { return loading_; }
    const std::optional<QString> &error() const { return error_; }
    bool autoRefresh() const { return autoRefresh_; }

    void load();
    void setAutoRefresh(bool on);
    void dispose() override;

protected:
    AutoRefreshViewModel(int autoRefreshMs, QObject *parent);

    // Asks the node and gives what stores the answers, which runs only while
    // the tab is live. Holds its own time limits; may
    // not touch the model after its first co_await (it may be gone by then).
    virtual QCoro::Task<std::function<void()>> fetch() = 0;

private:
    QCoro::Task<void> loadOnce(quint64 call);

    PollLoop *poll_;
    bool loading_ = true;
    bool autoRefresh_ = false;
    std::optional<QString> error_;
};
