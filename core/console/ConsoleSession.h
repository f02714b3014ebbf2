#pragma once

#include "core/console/ConsoleRecord.h"
#include "core/console/ConsoleService.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>

// The state of one console over its targets: which target a line goes to,
// completion, the searchable history, submitting lines and placing their
// answers in the record. The view only draws it and forwards keys. The
// targets live as long as the session: when it goes, their tools still
// running are stopped and answers that arrive later are dropped.
class ConsoleSession : public QObject {
    Q_OBJECT
public:
    // One suggestion: a command word and the index of the target that lists it.
    struct Completion {
        QString command;
        int service = 0;
        bool operator==(const Completion &) const = default;
    };

    static constexpr int kMaxSuggestions = 40;
    // Submitted lines kept for browsing; the oldest leave first.
    static constexpr int kMaxHistory = 1000;

    // services must not be empty.
    explicit ConsoleSession(QList<ConsoleService> services, QObject *parent = nullptr);

    const QList<ConsoleService> &services() const { return services_; }
    const ConsoleRecord &record() const { return record_; }
    const QList<Completion> &suggestions() const { return suggestions_; }
    const QStringList &history() const { return history_; }
    std::optional<int> currentService() const { return current_; }

    // The target a command word goes to: the current one if it lists the
    // word, else the first that lists it, else the current one, else the first.
    int determineService(const QString &word) const;
    // The target's name shown before the input.
    QString promptFor(const QString &input) const { return services_[determineService(firstWord(input))].name; }
    static QString firstWord(const QString &text);

    // Each change of the input: stops browsing the history, new suggestions.
    void onChanged(const QString &text);
    QList<Completion> matches(const QString &text) const;
    void clearSuggestions();
    // Takes a suggestion: its target becomes current; gives the new input.
    QString accept(int index);
    // Arrow up (-1) or down (+1) through the history lines that contain what
    // was typed when browsing began; gives the new input, or none when
    // nothing matches.
    std::optional<QString> stepHistory(int delta, const QString &input);
    QStringList historyMatches() const;

    // Runs a line on its target; its answer is placed under it when it comes.
    // An empty line does nothing.
    void submit(const QString &input);
    // The arguments after the command word: quote-aware, or split before
    // each "{" when the rest holds a JSON object.
    static QStringList parseArgs(const QString &rest);

signals:
    void suggestionsChanged();
    // A row was added (a command at the end, an answer under its command).
    void entryInserted(qsizetype row);
    // The oldest rows left the record.
    void entriesTrimmed(qsizetype count);
    // A command's row changed (its answer came).
    void entryChanged(qsizetype row);
    // Something was submitted or answered: the view scrolls to the end.
    void scrollRequested();

private:
    QCoro::Task<void> run(ConsoleService::Exec exec, QString word, QStringList args, QString group);
    void addAnswer(const ConsoleEntry &entry);
    QString nextGroupId();
    void trim();

    QList<ConsoleService> services_;
    QList<Completion> allCommands_;
    std::optional<int> current_;
    QStringList history_;
    int historyIndex_ = -1;
    QString savedInput_;
    QList<Completion> suggestions_;
    ConsoleRecord record_;
    qint64 lastGroup_ = 0;
};
