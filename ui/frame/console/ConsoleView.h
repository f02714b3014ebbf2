#pragma once

#include "core/console/ConsoleService.h"
#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QList>
#include <QWidget>

class ConsoleEntryDelegate;
class ConsoleEntryModel;
class ConsoleSession;
class QListView;
class QStandardItemModel;
class Timer;
class VeskAnimation;
class VeskTextField;
class VeskTextView;

// The interactive console over its targets: the record of commands and
// answers, the suggestions above the input, and the input line with the name
// of the target the line will go to. Up and Down browse the history, Tab
// takes the first suggestion and Escape hides them; Enter runs the line.
// Rows of the record can be selected and copied (as plain text). Closing the
// view stops the tools its commands still run.
class ConsoleView : public QWidget {
    Q_OBJECT
public:
    // services must not be empty.
    explicit ConsoleView(QList<ConsoleService> services, QWidget *parent = nullptr);
    ~ConsoleView() override;

    ConsoleSession *session() const { return session_; }
    VeskTextField *input() const { return input_; }
    QListView *entries() const { return entries_; }
    QListView *suggestions() const { return suggestions_; }
    VeskTextView *prompt() const { return prompt_; }
    // The selected rows' texts, one per line, in record order.
    QString selectedText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void onChanged(const QString &text);
    void showSuggestions();
    void acceptSuggestion(int row);
    void setInput(const QString &text);
    void scrollToBottom();
    void updateSpinner();

    ConsoleSession *session_;
    ConsoleEntryModel *model_;
    ConsoleEntryDelegate *delegate_;
    QListView *entries_;
    QListView *suggestions_;
    QStandardItemModel *suggestionRows_;
    VeskTextView *prompt_;
    VeskTextField *input_;
    Timer *spinner_;
    VeskAnimation *scroll_;
    int scrollFrom_ = 0;
    int spinnerAngle_ = 0;
    VeskConnectionGuard guard_; // last member: destroyed first
};
