/*
 * Joins a console session to its widgets: the output list, the suggestion list and the command
 * line. Typed text goes to the session, which answers with signals: entries reach the list through
 * the model, suggestions rebuild their own list, and a scroll request starts the spinner check and
 * the scroll to the end. Special keys are caught by an event filter before the widgets see them.
 * Text put in by the program goes through setInput, which keeps it from being taken for typing.
 */
#include "ui/frame/console/ConsoleView.h"

#include "core/console/ConsoleSession.h"
#include "core/utils/Clock.h"
#include "ui/frame/console/ConsoleEntryDelegate.h"
#include "ui/frame/console/ConsoleEntryModel.h"
#include "ui/frame/console/ConsoleSuggestionDelegate.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskAnimation.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/feedback/VeskStatusNotice.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kSuggestionsMaxHeight = 160;
constexpr int kPromptMaxWidth = 150;
constexpr int kScrollMs = 300;
constexpr int kSpinnerFrameMs = 80;

// Shared by both lists. Scrolling by pixel matters for the output, where one entry can be taller
// than the viewport and scrollToBottom moves the bar gradually.
void plainList(QListView *list) {
    list->setFrameShape(QFrame::NoFrame);
    list->setAutoFillBackground(false);
    list->viewport()->setAutoFillBackground(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    VeskScrollArea::useKitScrollBars(list);
}
} // namespace

// The session comes first because the model, the prompt and the connections below all use it.
ConsoleView::ConsoleView(QList<ConsoleService> services, QWidget *parent)
    : QWidget(parent), session_(new ConsoleSession(std::move(services), this)) {
    setObjectName(QStringLiteral("consoleView"));
    model_ = new ConsoleEntryModel(session_, this);

    entries_ = new QListView;
    entries_->setObjectName(QStringLiteral("consoleEntries"));
    entries_->setAccessibleName(QStringLiteral("Console output"));
    plainList(entries_);
    entries_->setModel(model_);
    delegate_ = new ConsoleEntryDelegate(entries_);
    entries_->setItemDelegate(delegate_);
    entries_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Lays the rows out again on a resize, since a new width wraps the text to other heights.
    entries_->setResizeMode(QListView::Adjust);
    // Entries differ in height with their text, so the list must not take one row's size for all.
    entries_->setUniformItemSizes(false);
    entries_->installEventFilter(this);
    // An empty record is no Tab stop: it would take the focus and show nothing.
    auto stopWhenFilled = [this] { entries_->setFocusPolicy(model_->rowCount() ? Qt::StrongFocus : Qt::ClickFocus); };
    connect(model_, &QAbstractItemModel::rowsInserted, this, stopWhenFilled);
    // An answer comes where the caret is not: it is told as it shows, over
    // the output, the focus left in the command line.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model_->index(row);
            const auto type = ConsoleEntry::Type(index.data(ConsoleEntryModel::TypeRole).toInt());
            // The user has just entered the command, so only what comes back is announced; errors
            // go out as alerts, the rest as plain notifications.
            if (type == ConsoleEntry::Type::command) continue;
            VeskStatusNotice::tell(entries_->viewport(), index.data(Qt::AccessibleTextRole).toString(),
                                   type == ConsoleEntry::Type::error ? QAccessible::AlertMessage
                                                                     : QAccessible::Notification);
        }
    });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, stopWhenFilled);
    connect(model_, &QAbstractItemModel::modelReset, this, stopWhenFilled);
    stopWhenFilled();

    suggestionRows_ = new QStandardItemModel(this);
    suggestions_ = new QListView;
    suggestions_->setObjectName(QStringLiteral("consoleSuggestions"));
    suggestions_->setAccessibleName(QStringLiteral("Suggestions"));
    plainList(suggestions_);
    suggestions_->setModel(suggestionRows_);
    suggestions_->setItemDelegate(new ConsoleSuggestionDelegate(suggestions_));
    // A click on a suggestion must not take the focus from the command line.
    suggestions_->setFocusPolicy(Qt::NoFocus);
    suggestions_->setMouseTracking(true);
    suggestions_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    suggestions_->hide();
    connect(suggestions_, &QListView::clicked, this,
            [this](const QModelIndex &index) { acceptSuggestion(index.row()); });

    VeskTextOptions mono;
    mono.monospace = true;
    prompt_ = VeskText::primary13(session_->promptFor(QString()), mono);
    prompt_->setObjectName(QStringLiteral("consolePrompt"));
    auto *sign = VeskText::primary13(QStringLiteral(">"), mono);

    VeskTextFieldOptions o;
    o.hintText = QStringLiteral("Type a command");
    o.monospace = true;
    o.onChanged = [this](const QString &text) { onChanged(text); };
    o.onSubmitted = [this](const QString &text) {
        session_->submit(text);
        input_->setText(QString());
        input_->lineEdit()->setFocus();
    };
    input_ = new VeskTextField(o);
    input_->setObjectName(QStringLiteral("consoleInput"));
    input_->lineEdit()->setAccessibleName(QStringLiteral("Command"));
    // Up, Down, Tab and Escape reach eventFilter before the line edit or the focus chain can act
    // on them.
    input_->lineEdit()->installEventFilter(this);

    auto *inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(0, 0, 0, 0);
    inputRow->setSpacing(6);
    inputRow->addWidget(prompt_, 0, Qt::AlignVCenter);
    inputRow->addWidget(sign, 0, Qt::AlignVCenter);
    inputRow->addWidget(input_, 1);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // The output takes all spare height, so when suggestions appear it shrinks and the command
    // line stays in place.
    col->addWidget(entries_, 1);
    col->addWidget(suggestions_);
    col->addLayout(inputRow);

    spinner_ = new Timer(this);
    spinner_->setInterval(kSpinnerFrameMs);
    connect(spinner_, &Timer::timeout, this, [this] {
        // After 330 the angle returns to 0: twelve steps of 80 ms, a turn in just under a second.
        spinnerAngle_ = (spinnerAngle_ + 30) % 360;
        delegate_->setSpinnerAngle(spinnerAngle_);
        entries_->viewport()->update();
        // Checked on each tick, so the timer stops itself once the last command is answered.
        updateSpinner();
    });
    scroll_ = new VeskAnimation(kScrollMs, entries_);
    connect(scroll_, &VeskAnimation::ticked, this, [this] {
        QScrollBar *bar = entries_->verticalScrollBar();
        // The maximum is read anew at each tick, so rows added during the scroll move its target.
        // From 100 with a maximum of 500, an eased value of 0.5 gives 300.
        bar->setValue(scrollFrom_ + int((bar->maximum() - scrollFrom_) * scroll_->eased()));
    });

    connect(session_, &ConsoleSession::suggestionsChanged, this, &ConsoleView::showSuggestions);
    connect(session_, &ConsoleSession::scrollRequested, this, [this] {
        updateSpinner();
        // After the rows are laid out.
        QMetaObject::invokeMethod(this, &ConsoleView::scrollToBottom, Qt::QueuedConnection);
    });
    // The name's room grows with the text, so a larger size does not break
    // it over two lines ("ridovuvi-" above "cli").
    const auto fitPrompt = [this] {
        // At a text scale of 1.5 the limit becomes 225 px.
        prompt_->setMaximumWidth(qRound(kPromptMaxWidth * VeskTheme::holderFor(this).kitTextScale()));
    };
    fitPrompt();
    connect(&VeskTheme::holderFor(this), &VeskTheme::changed, &guard_, [this, fitPrompt] {
        // The delegate's layouts were measured with the old font and would be drawn at wrong sizes
        // if kept.
        delegate_->reset();
        fitPrompt();
    });
    // The focus given to the view goes on to Command by hand: a focus proxy
    // would make the view a Tab stop of its own at the end of the window's
    // Tab chain, and Tab from the bottom bar would come back into Command.
    input_->lineEdit()->setFocus();
}

// Although session_ is a child of this view, deleting it here is not a double delete: a QObject
// leaves its parent when destroyed. The model's guarded pointer becomes null, so the list can
// still ask for rows while it is torn down.
ConsoleView::~ConsoleView() {
    // The session (and with it the tools still running) goes before the
    // widgets that show it.
    delete session_;
}

// The path for typed text; setInput is the one for text set by the program.
void ConsoleView::onChanged(const QString &text) {
    session_->onChanged(text);
    prompt_->setText(session_->promptFor(text));
}

void ConsoleView::showSuggestions() {
    // The rows are rebuilt in the order of the session's suggestions. That order must be kept,
    // because acceptSuggestion hands the row number back to the session as the index.
    suggestionRows_->clear();
    const bool tagged = session_->services().size() > 1;
    for (const ConsoleSession::Completion &c : session_->suggestions()) {
        auto *item = new QStandardItem(c.command);
        item->setEditable(false);
        if (tagged) item->setData(session_->services()[c.service].name, ConsoleSuggestionDelegate::TagRole);
        // Assistive tools get the target in words, as the delegate only paints the tag: "help" of
        // a service named "cli" reads "help (cli)".
        item->setData(c.command + (tagged ? QStringLiteral(" (") + session_->services()[c.service].name + ")" : ""),
                      Qt::AccessibleTextRole);
        suggestionRows_->appendRow(item);
    }
    const int rows = suggestionRows_->rowCount();
    const int height = rows * ConsoleSuggestionDelegate::kRowHeight + 2;
    // Six rows ask for 146 px and are shown whole; seven ask for 170, are held to 160, and the
    // list scrolls.
    suggestions_->setFixedHeight(std::min(height, kSuggestionsMaxHeight));
    suggestions_->setVisible(rows > 0);
}

// Reached by a click and by Tab, which passes row 0 after checking that there is a suggestion.
void ConsoleView::acceptSuggestion(int row) {
    setInput(session_->accept(row));
    prompt_->setText(session_->promptFor(input_->text()));
    input_->lineEdit()->setFocus();
}

// Sets the input without it counting as typing (the history stays where it is).
void ConsoleView::setInput(const QString &text) {
    QLineEdit *line = input_->lineEdit();
    // Silences the line edit's own signals until this function returns, the cursor move included.
    const QSignalBlocker block(line);
    input_->setText(text);
    line->setCursorPosition(int(text.size()));
    // With the signals blocked the typing path does not refresh the prompt, so it is done here.
    prompt_->setText(session_->promptFor(text));
}

void ConsoleView::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    // The reason is passed on because QLineEdit acts on it: focus that comes by Tab selects its
    // text.
    input_->lineEdit()->setFocus(event->reason());
}

// Serves both the output list and the line edit. Returning true consumes the key; false lets the
// widget handle it as usual.
bool ConsoleView::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Handled here because the list's own copy takes only the current item, not the whole
    // selection.
    if (watched == entries_ && key->matches(QKeySequence::Copy)) {
        VeskActionErrors::call(this, [this] { VeskClipboard::instance().setText(selectedText()); });
        return true;
    }
    if (watched != input_->lineEdit()) return QWidget::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Without a value there is no entry to step to and the input stays as it is; the key is
        // consumed either way. The current text goes along with the step.
        if (const auto text = session_->stepHistory(key->key() == Qt::Key_Up ? -1 : +1, input_->text()))
            setInput(*text);
        return true;
    case Qt::Key_Tab:
        // With nothing to accept, Tab keeps its usual meaning and moves the focus on.
        if (session_->suggestions().isEmpty()) return false;
        acceptSuggestion(0);
        return true;
    case Qt::Key_Escape:
        // The first Escape closes the suggestions; with none showing, the key passes on to whoever
        // else handles it.
        if (session_->suggestions().isEmpty()) return false;
        session_->clearSuggestions();
        return true;
    default: return false;
    }
}

QString ConsoleView::selectedText() const {
    QModelIndexList rows = entries_->selectionModel()->selectedRows();
    // The selection model lists rows in the order they were selected, so they are sorted to copy
    // the text in the order shown.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList texts;
    for (const QModelIndex &index : rows) texts.append(index.data(Qt::DisplayRole).toString());
    return texts.join(QLatin1Char('\n'));
}

void ConsoleView::scrollToBottom() {
    if (!entries_->isVisible()) return;
    // The tick handler works from this start, so it is taken before the animation begins.
    scrollFrom_ = entries_->verticalScrollBar()->value();
    scroll_->forwardFromStart();
}

// Called on every scroll request and every tick, so it starts the timer only when it is idle. With
// nothing pending no timer runs and the list is not repainted for it.
void ConsoleView::updateSpinner() {
    const bool pending = model_->anyPending();
    if (pending && !spinner_->isActive()) spinner_->start();
    if (!pending) spinner_->stop();
}
