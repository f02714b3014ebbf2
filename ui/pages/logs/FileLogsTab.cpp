/*
 * Shows a log file's lines in a list and keeps up with the file as it changes. The tab owns the
 * tail, and the model reads its lines straight from there without a copy. The first load is queued
 * from the constructor; after that each timer tick polls the tail, passes the change to the model
 * and settles the scroll position. following_ decides whether the view goes to the end or stays
 * with the reader's line.
 */
#include "ui/pages/logs/FileLogsTab.h"

#include "core/logs/LogLineFormat.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Environment.h"
#include "core/utils/Instance.h"
#include "ui/pages/logs/LogRowDelegate.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskDateFormat.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

int FileLogModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(tail_->lines().size());
}

QVariant FileLogModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= tail_->lines().size()) return {};
    const QString &line = tail_->lines()[index.row()];
    switch (role) {
    case Qt::DisplayRole: return LogLineFormat::splitTime(line).content;
    case Qt::AccessibleTextRole: return line;
    case LogRowDelegate::TimeRole: {
        const auto timed = LogLineFormat::splitTime(line);
        return timed.time ? formatDate(timed.time->toLocalTime()) : QString();
    }
    case LogRowDelegate::HasTimeRole: return LogLineFormat::splitTime(line).time.has_value();
    default: return {};
    }
}

// Replays a change the tail has already made, in the order end, new lines, top. With 100 rows
// before, 1 removed from the end, 3 added and 2 removed from the top, it reports row 99 gone, rows
// 99 to 101 new, then rows 0 and 1 gone, which leaves 100.
void FileLogModel::apply(const LogFileTail::Change &change, int rowsBefore) {
    if (change.reloaded) {
        beginResetModel();
        endResetModel();
        return;
    }
    // The lines have changed already; the views ask only after each notice.
    int rows = rowsBefore;
    if (change.removedFromEnd > 0) {
        beginRemoveRows({}, rows - change.removedFromEnd, rows - 1);
        rows -= change.removedFromEnd;
        endRemoveRows();
    }
    if (change.added > 0) {
        beginInsertRows({}, rows, rows + change.added - 1);
        rows += change.added;
        endInsertRows();
    }
    if (change.removedFromTop > 0) {
        beginRemoveRows({}, 0, change.removedFromTop - 1);
        endRemoveRows();
    }
}

FileLogsTab::FileLogsTab(QString logPath, QString title, QWidget *parent)
    : QWidget(parent), tail_(std::move(logPath)), timer_(new Timer(this)) {
    setObjectName(QStringLiteral("fileLogsTab"));
    model_ = new FileLogModel(&tail_, this);
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("fileLogList"));
    list_->setAccessibleName(title);
    list_->setModel(model_);
    list_->setItemDelegate(new LogRowDelegate(LogRowDelegate::Kind::file, list_));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setUniformItemSizes(false);
    list_->viewport()->setAutoFillBackground(false);
    VeskFocusRing::wearRing(list_);
    VeskScrollArea::useKitScrollBars(list_);
    // Following means being within 50 of the end: with a maximum of 1000, position 950 follows and
    // 949 does not. A range that merely grows does not fire valueChanged, so new lines alone leave
    // following_ as it was.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        const QScrollBar *bar = list_->verticalScrollBar();
        following_ = bar->maximum() - bar->value() <= kFollowSlack;
    });

    VeskTextOptions centred;
    centred.align = Qt::AlignCenter;
    missing_ = VeskText::secondary13(QStringLiteral("Log file not found."), centred);
    missing_->setObjectName(QStringLiteral("logFileMissing"));

    auto *body = new QWidget;
    auto *stack = new QStackedLayout(body);
    stack->addWidget(list_);
    stack->addWidget(missing_);

    VeskButtonOptions secondary;
    secondary.variant = ButtonVariant::secondary;
    auto *open = new VeskButton(
        QStringLiteral("Open Log File"), [path = tail_.path()]() -> QCoro::Task<void> { co_await openFile(path); },
        secondary);
    open->setObjectName(QStringLiteral("openLogFile"));
    VeskCardOptions card;
    card.title = title;
    card.headerAction = open;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new VeskCard(body, card));

    timer_->setInterval(kTailMs);
    connect(timer_, &Timer::timeout, this, &FileLogsTab::tick);
    // After the first frame.
    QMetaObject::invokeMethod(
        this,
        [this, stack] {
            // Without a file nothing is loaded and the timer stays off; the message takes the
            // list's place.
            if (!tail_.exists()) {
                stack->setCurrentWidget(missing_);
                return;
            }
            start();
        },
        Qt::QueuedConnection);
}

void FileLogsTab::start() {
    // The model has shown no rows yet, so the change is counted from 0.
    model_->apply(tail_.load(), 0);
    // Late layouts move the end: jump there a few times over the first 1.5 s.
    for (int wait : {100, 300, 600, 1000, 1500})
        Timer::singleShot(wait, this, [this] {
            following_ = true;
            jumpToEnd();
        });
    if (!Environment::isInTest()) timer_->start();
}

void FileLogsTab::tick() {
    // The count and the first visible row with its top edge must be read before poll(), which
    // changes the lines beneath the model.
    const int before = int(tail_.lines().size());
    const int firstRow = list_->indexAt(QPoint(0, 0)).row();
    // indexAt() gives row -1 where there is no row, hence the lower bound of 0.
    const int firstTop = list_->visualRect(model_->index(qMax(firstRow, 0))).top();
    const LogFileTail::Change change = tail_.poll();
    if (!change.any()) return;
    model_->apply(change, before);
    // After a reload the old row numbers say nothing about the new lines, so a reader's place is
    // restored only for other changes.
    if (following_) {
        QMetaObject::invokeMethod(this, &FileLogsTab::jumpToEnd, Qt::QueuedConnection);
    } else if (firstRow >= 0 && !change.reloaded) {
        // Keep the reader's line where it was, though older lines left the top.
        const int row = qMax(0, firstRow - change.removedFromTop);
        list_->scrollTo(model_->index(row), QAbstractItemView::PositionAtTop);
        // PositionAtTop alone would lose a partly scrolled row. If row 40 stood at -6 and 5 lines
        // left the top, row 35 goes to the top edge and the bar then moves 6 further, which puts
        // it back at -6.
        list_->verticalScrollBar()->setValue(list_->verticalScrollBar()->value() - firstTop);
    }
}

void FileLogsTab::jumpToEnd() {
    list_->scrollToBottom();
    // Set after the scroll, so it overrides whatever the valueChanged handler concluded on the
    // way.
    following_ = true;
}
