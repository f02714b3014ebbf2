#pragma once

#include "core/logs/LogFileTail.h"

#include <QAbstractListModel>
#include <QWidget>

class QListView;
class Timer;
class VeskTextView;

// The rows of a file tail: the time column of Bitcoin Core's lines and the rest.
class FileLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FileLogModel(const LogFileTail *tail, QObject *parent = nullptr)
        : QAbstractListModel(parent), tail_(tail) {}
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Tells the views what a load or poll did.
    void apply(const LogFileTail::Change &change, int rowsBefore);

private:
    const LogFileTail *tail_;
};

// "File Logs": the newest lines of one log file, followed every 100 ms. New
// lines keep the view at the end while it is there; a reader who scrolled up
// is not moved.
class FileLogsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTailMs = 100;
    static constexpr int kFollowSlack = 50;

    FileLogsTab(QString logPath, QString title, QWidget *parent = nullptr);

    QListView *list() const { return list_; }
    VeskTextView *missing() const { return missing_; }
    bool following() const { return following_; }
    const LogFileTail &tail() const { return tail_; }

private:
    void start();
    void tick();
    void jumpToEnd();

    LogFileTail tail_;
    FileLogModel *model_;
    QListView *list_;
    VeskTextView *missing_;
    Timer *timer_;
    bool following_ = true;
};
