#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

// Reads one folder's entries for the path tree without holding up the
// window: in steps of a few milliseconds, each a turn of the event loop. Of
// any number of entries it keeps the first kMaxEntries by name, then tells
// each kept one's kind (links are not followed) and whether a kept folder
// holds entries. A folder that cannot be read, or stops being readable,
// finishes with what was read so far.
class FolderReader : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QString name;
        QString path;
        bool isDirectory = false;
        bool hasEntries = false;
    };

    // Time one step may take before it yields.
    static constexpr int kStepBudgetMs = 4;

    FolderReader(QString folder, int maxEntries, QObject *parent = nullptr);
    ~FolderReader() override;

    // Starts on the next turn of the event loop.
    void start();
    bool isFinished() const { return finished_; }
    int steps() const { return steps_; }

signals:
    // The kept entries sorted by name, and how many were left out.
    void finished(const QList<FolderReader::Entry> &entries, qint64 more);

private:
    void step();
    void scheduleStep();
    void finish();

    struct State;
    QString folder_;
    int maxEntries_;
    std::unique_ptr<State> state_;
    bool finished_ = false;
    int steps_ = 0;
};
