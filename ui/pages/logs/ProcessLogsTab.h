#pragma once

#include "core/logs/ProcessLogMerge.h"
#include "ui/pages/logs/FollowingListView.h"

#include <QAbstractListModel>
#include <QWidget>
#include <memory>
#include <optional>

class BinaryListSource;
class BinaryLogStreams;
class LogProvider;
class QStackedLayout;
class Timer;
class VeskTextView;

// The merged process lines as list rows.
class ProcessLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ProcessLogModel(const ProcessLogMerge *merge, QObject *parent = nullptr)
        : QAbstractListModel(parent), merge_(merge) {}
    int rowCount(const QModelIndex &parent = {}) const override;
    // Without the base's virtual checks: the list asks for every row in each layout.
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void apply(const ProcessLogMerge::Update &update, int rowsBefore);

private:
    const ProcessLogMerge *merge_;
};

// "Process Output": the lines the daemons printed, for one daemon or, with
// none selected, for every known executable interleaved by time. Polls the
// buffers every 500 ms and merges only what arrived. Above the lines it says
// which of the daemon's log streams behind them are broken, while they are.
class ProcessLogsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPollMs = 500;
    static constexpr int kFollowSlack = 50;

    ProcessLogsTab(std::optional<BinaryType> binaryType, QString title, QWidget *parent = nullptr);

    FollowingListView *list() const { return list_; }
    VeskTextView *empty() const { return empty_; }
    // The broken-stream line; hidden while every stream shown here runs.
    VeskTextView *streamNotice() const { return notice_; }
    // The line for the daemons (display names) whose log streams are broken.
    static QString streamNoticeText(const QStringList &names);
    // Reads what arrived (the timer's tick).
    void poll();

private:
    QList<BinaryType> binaries() const;
    // The streams are made by the boot, which may come after the tab.
    void watchStreams();
    void showStreams();
    QString displayName(BinaryType type, const QString &fallback) const;

    const std::shared_ptr<LogProvider> logs_;
    const std::shared_ptr<BinaryListSource> known_;
    std::shared_ptr<BinaryLogStreams> streams_;
    std::optional<BinaryType> binaryType_;
    ProcessLogMerge merge_;
    ProcessLogModel *model_;
    FollowingListView *list_;
    VeskTextView *empty_;
    VeskTextView *notice_;
    QStackedLayout *stack_;
    Timer *timer_;
};
