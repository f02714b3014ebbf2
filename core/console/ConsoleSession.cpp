/*
 * Routes typed lines to one of several targets and keeps the suggestions, history and record that
 * go with them. A submitted line is recorded and its call started as a coroutine; the answer or
 * error comes back through addAnswer, matched to its command by group id. Completion and history
 * browsing share the input: a change of the text ends browsing, and a history step clears the
 * suggestions.
 */
#include "core/console/ConsoleSession.h"

#include "core/console/CLIConsole.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"

#include <QPointer>
#include <QSet>

ConsoleSession::ConsoleSession(QList<ConsoleService> services, QObject *parent)
    : QObject(parent), services_(std::move(services)) {
    // A command that two targets list appears twice, each time with its own index, so accepting a
    // suggestion also picks the target.
    for (int i = 0; i < services_.size(); ++i)
        for (const QString &command : services_[i].commands) allCommands_.append({command, i});
}

int ConsoleSession::determineService(const QString &word) const {
    if (current_ && services_[*current_].commands.contains(word)) return *current_;
    for (int i = 0; i < services_.size(); ++i)
        if (services_[i].commands.contains(word)) return i;
    // A word that no target lists still goes somewhere. Index 0 is valid only because the list of
    // targets is not empty.
    return current_.value_or(0);
}

QString ConsoleSession::firstWord(const QString &text) {
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    return blank < 0 ? trimmed : trimmed.left(blank);
}

void ConsoleSession::onChanged(const QString &text) {
    // After this the next history step takes the input it is given as a new search text, so a
    // recalled line reported here starts a new search.
    historyIndex_ = -1;
    const QList<Completion> next = matches(text);
    if (next == suggestions_) return;
    suggestions_ = next;
    emit suggestionsChanged();
}

QList<ConsoleSession::Completion> ConsoleSession::matches(const QString &text) const {
    // Tested before trimming: a blank ends the command word, so the one accept() appends already
    // yields no suggestions.
    if (text.contains(QLatin1Char(' '))) return {};
    const QString q = text.trimmed().toLower();
    if (q.isEmpty()) return {};
    QList<Completion> prefix, inside;
    for (const Completion &c : allCommands_) {
        const QString command = c.command.toLower();
        if (command == q) continue;
        if (command.startsWith(q)) prefix.append(c);
        else if (command.contains(q)) inside.append(c);
    }
    // Words that start with the text rank above those that only contain it: "bal" puts "balance"
    // before "getbalance". The cut to the maximum comes after this, so it drops the weaker matches
    // first.
    prefix.append(inside);
    if (prefix.size() > kMaxSuggestions) prefix.resize(kMaxSuggestions);
    return prefix;
}

void ConsoleSession::clearSuggestions() {
    if (suggestions_.isEmpty()) return;
    suggestions_.clear();
    emit suggestionsChanged();
}

QString ConsoleSession::accept(int index) {
    // A copy, because clearSuggestions() empties the list it comes from.
    const Completion chosen = suggestions_.value(index);
    current_ = chosen.service;
    clearSuggestions();
    return chosen.command + QLatin1Char(' ');
}

QStringList ConsoleSession::historyMatches() const {
    QStringList out;
    QSet<QString> seen;
    const QString needle = savedInput_.toLower();
    // Walking from the newest line keeps the latest of equal lines, and prepending restores the
    // order: a, b, a gives b, a.
    for (qsizetype i = history_.size() - 1; i >= 0; --i) {
        const QString &line = history_[i];
        if (!needle.isEmpty() && !line.toLower().contains(needle)) continue;
        if (seen.contains(line)) continue;
        seen.insert(line);
        out.prepend(line);
    }
    return out;
}

std::optional<QString> ConsoleSession::stepHistory(int delta, const QString &input) {
    if (historyIndex_ == -1) savedInput_ = input.trimmed();
    const QStringList found = historyMatches();
    if (found.isEmpty()) return std::nullopt;
    // Browsing starts one past the newest match. With three matches, up gives index 2, then 1;
    // down from 2 gives 3, which ends browsing and returns the saved input. Up at index 0 stays
    // there.
    const int n = (historyIndex_ == -1 ? int(found.size()) : historyIndex_) + delta;
    clearSuggestions();
    if (n < found.size()) {
        historyIndex_ = std::max(n, 0);
        return found[historyIndex_];
    }
    historyIndex_ = -1;
    return savedInput_;
}

// The id also keeps rising when the clock steps back: with 1000 used last and a clock at 990, the
// next is 1001.
QString ConsoleSession::nextGroupId() {
    // Two lines in the same millisecond still get groups of their own.
    lastGroup_ = std::max(Clock::instance().nowMs(), lastGroup_ + 1);
    return QString::number(lastGroup_);
}

void ConsoleSession::submit(const QString &input) {
    const QString line = input.trimmed();
    if (line.isEmpty()) return;
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString word = blank < 0 ? line : line.left(blank);
    const QStringList args = blank < 0 ? QStringList() : parseArgs(line.mid(blank + 1));
    const int target = determineService(word);
    const QString group = nextGroupId();

    ConsoleEntry command;
    command.timestampMs = Clock::instance().nowMs();
    command.text = line;
    command.type = ConsoleEntry::Type::command;
    command.groupId = group;
    emit entryInserted(record_.addCommand(command));
    history_.append(line);
    if (history_.size() > kMaxHistory) history_.remove(0, history_.size() - kMaxHistory);
    historyIndex_ = -1;
    savedInput_.clear();
    clearSuggestions();
    current_ = target;
    // Only after the insertion was announced, since trimming removes rows from the top and shifts
    // the row numbers.
    trim();
    emit scrollRequested();
    // Only the call is taken along: the targets (and with them the running
    // tools) stay the session's.
    detach(run(services_[target].exec, word, args, group), [](std::exception_ptr) {});
}

QCoro::Task<void> ConsoleSession::run(ConsoleService::Exec exec, QString word, QStringList args, QString group) {
    // The session may be destroyed while the call is awaited, so no member is touched after that
    // until this pointer has been checked.
    QPointer<ConsoleSession> self(this);
    ConsoleEntry answer;
    answer.groupId = group;
    try {
        const QString text = co_await exec(word, args);
        answer.type = ConsoleEntry::Type::response;
        answer.text = CLIConsole::formatJson(text);
    } catch (...) {
        answer.type = ConsoleEntry::Type::error;
        answer.text = QStringLiteral("Error: ") + redactSecrets(LogError(std::current_exception()).text);
    }
    if (!self) co_return;
    answer.timestampMs = Clock::instance().nowMs();
    self->addAnswer(answer);
}

void ConsoleSession::addAnswer(const ConsoleEntry &entry) {
    const qsizetype row = record_.addResponse(entry);
    if (row < 0) return;
    emit entryInserted(row);
    // An answer lands directly under its command, so the row above is the command's. Both signals
    // must precede trim(), which may shift the rows.
    if (row > 0) emit entryChanged(row - 1);
    trim();
    emit scrollRequested();
}

void ConsoleSession::trim() {
    const qsizetype cut = record_.trim();
    if (cut > 0) emit entriesTrimmed(cut);
}

QStringList ConsoleSession::parseArgs(const QString &rest) {
    QStringList out;
    // In this mode quotes stay as typed and only a blank before "{" separates: 5 {"a": 1} {"b": 2}
    // gives 5, {"a": 1} and {"b": 2}.
    if (rest.contains(QLatin1Char('{'))) {
        qsizetype start = 0;
        for (qsizetype i = 0; i + 1 < rest.size(); ++i) {
            if (rest[i] == QLatin1Char(' ') && rest[i + 1] == QLatin1Char('{')) {
                if (const QString part = rest.mid(start, i - start).trimmed(); !part.isEmpty()) out.append(part);
                start = i + 1;
            }
        }
        // Cannot be empty: what is left from start on still holds a "{".
        out.append(rest.mid(start).trimmed());
        return out;
    }
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        // A backslash is dropped only before a quote, which then stands for itself; before other
        // characters it is kept.
        if (c == QLatin1Char('\\') && i + 1 < rest.size() &&
            (rest[i + 1] == QLatin1Char('"') || rest[i + 1] == QLatin1Char('\''))) {
            current.append(rest[++i]);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(' ') && !quoted) {
            // Several blanks in a row add no empty arguments.
            if (!current.isEmpty()) out.append(current.trimmed());
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty()) out.append(current.trimmed());
    return out;
}
