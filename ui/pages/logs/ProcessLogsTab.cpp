/*
 * Polls captured process output and shows it in a list, with a notice above it for broken streams.
 * On each poll merge_ takes in new lines and changes its rows at once, then returns an update that
 * ProcessLogModel::apply() turns into model signals for the list and the delegate's height cache.
 * The model keeps no rows itself and reads merge_ directly, so each change to merge_ must be
 * followed by apply() with the row count from before. The notice has its own path: it is refreshed
 * when BinaryLogStreams reports a change, not by new lines.
 */
#include "ui/pages/logs/ProcessLogsTab.h"

#include "core/boot/BinaryLogStreams.h"
#include "core/interfaces/BinaryListSource.h"
#include "core/logs/LogLineFormat.h"
#include "core/providers/logs/LogProvider.h"
#include "core/utils/Clock.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/logs/FollowingListView.h"
#include "ui/pages/logs/LogRowDelegate.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskDateFormat.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QDateTime>
#include <QListView>
#include <QStackedLayout>
#include <QVBoxLayout>

int ProcessLogModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(merge_->rows().size());
}

QModelIndex ProcessLogModel::index(int row, int column, const QModelIndex &parent) const {
    if (row < 0 || column != 0 || parent.isValid() || size_t(row) >= merge_->rows().size()) return {};
    return createIndex(row, column);
}

QVariant ProcessLogModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= merge_->rows().size()) return {};
    const FullProcessLogEntry &e = merge_->rows()[size_t(index.row())];
    switch (role) {
    // The time has its own column, so it is cut from the shown text. Markers have no time column
    // and keep their message whole.
    case Qt::DisplayRole: return e.isMarker ? e.message : LogLineFormat::stripLogTimestamp(e.message);
    case Qt::AccessibleTextRole: return (e.isStderr ? QStringLiteral("ERR ") : QString()) + e.message;
    case LogRowDelegate::TimeRole:
        return e.isMarker ? QString() : formatDate(QDateTime::fromMSecsSinceEpoch(e.timestampMs));
    case LogRowDelegate::HasTimeRole: return !e.isMarker;
    // A marker never counts as standard error, so it gets neither the word nor the colour.
    case LogRowDelegate::StderrRole: return e.isStderr && !e.isMarker;
    case LogRowDelegate::MarkerRole: return e.isMarker;
    default: return {};
    }
}

// merge_ already holds the final rows here, so positions are counted from rowsBefore instead of
// rowCount(). Removal comes first because the insert position depends on it: from 100 rows, 10
// removed and 4 inserted announce a removal of 0 to 9, then an insertion of 90 to 93.
void ProcessLogModel::apply(const ProcessLogMerge::Update &update, int rowsBefore) {
    int rows = rowsBefore;
    if (update.removedFromTop > 0) {
        beginRemoveRows({}, 0, update.removedFromTop - 1);
        rows -= update.removedFromTop;
        endRemoveRows();
    }
    if (update.inserted > 0) {
        beginInsertRows({}, rows, rows + update.inserted - 1);
        endInsertRows();
        // New lines older than kept ones moved those down.
        const int last = int(merge_->rows().size()) - 1;
        // Rows are announced as added at the end even when they landed higher up. With 90 kept
        // rows and insertedAt at 85, rows 85 to 93 are reported as changed, which also clears
        // their cached heights.
        if (update.insertedAt < rows) emit dataChanged(index(update.insertedAt), index(last));
    }
}

ProcessLogsTab::ProcessLogsTab(std::optional<BinaryType> binaryType, QString title, QWidget *parent)
    : QWidget(parent), logs_(locator().get<LogProvider>()),
      // Only to list every executable when none is selected.
      known_(locator().maybeGet<BinaryListSource>()), binaryType_(binaryType), timer_(new Timer(this)) {
    setObjectName(QStringLiteral("processLogsTab"));
    model_ = new ProcessLogModel(&merge_, this);
    // Follows the newest line while the reader is at the end, else keeps his place.
    list_ = new FollowingListView(kFollowSlack);
    list_->setObjectName(QStringLiteral("processLogList"));
    list_->setAccessibleName(title);
    list_->setModel(model_);
    // A view does not own its delegate, so the list is given as the parent that deletes it.
    list_->setItemDelegate(new LogRowDelegate(LogRowDelegate::Kind::process, list_));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Process rows wrap to the view's width, so there is nothing to scroll to sideways.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->viewport()->setAutoFillBackground(false);
    VeskFocusRing::wearRing(list_);
    VeskScrollArea::useKitScrollBars(list_);

    VeskTextOptions centred;
    centred.align = Qt::AlignCenter;
    centred.ellipsis = false;
    empty_ = VeskText::secondary13(
        QStringLiteral("No process logs captured yet. Logs will appear here when binaries start."), centred);
    empty_->setObjectName(QStringLiteral("processLogsEmpty"));

    VeskTextOptions warning;
    warning.ellipsis = false;
    notice_ = VeskText::primary12(QString(), warning);
    VeskTextStyle noticeStyle = notice_->textStyle();
    noticeStyle.role = &VeskColor::orangeText;
    notice_->setTextStyle(noticeStyle);
    notice_->setObjectName(QStringLiteral("processLogsStreamNotice"));
    notice_->hide();

    auto *body = new QWidget;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    rows->addWidget(notice_);
    auto *lines = new QWidget;
    stack_ = new QStackedLayout(lines);
    stack_->addWidget(empty_);
    stack_->addWidget(list_);
    rows->addWidget(lines, 1);
    VeskCardOptions card;
    card.title = title;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new VeskCard(body, card));

    watchStreams();
    // The first poll runs at once, so the tab opens with the lines already captured and the right
    // page of the stack. In tests the timer is not started, and this is the only poll that runs by
    // itself.
    poll();
    timer_->setInterval(kPollMs);
    connect(timer_, &Timer::timeout, this, &ProcessLogsTab::poll);
    if (!Environment::isInTest()) timer_->start();
}

// A chosen binary stands alone. Otherwise this is every known type once, in the source's order, or
// an empty list when there is no source.
QList<BinaryType> ProcessLogsTab::binaries() const {
    if (binaryType_) return {*binaryType_};
    QList<BinaryType> out;
    if (known_)
        for (const BinaryPtr &binary : known_->binaries())
            if (!out.contains(binary->type())) out.append(binary->type());
    return out;
}

// Joins names as "A", "A and B" or "A, B and C". An empty list would leave the name blank, so
// showStreams() does not call it then.
QString ProcessLogsTab::streamNoticeText(const QStringList &names) {
    QString who = names.value(0);
    if (names.size() > 1)
        who = QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
              names.last();
    return QStringLiteral("The daemon's log stream for %1 broke. Reconnecting; new lines show once it is back.")
        .arg(who);
}

// The streams may not be registered yet when the tab is built, so poll() tries again each time.
// Once they are found the first line returns early, which keeps the signal from being connected
// twice.
void ProcessLogsTab::watchStreams() {
    if (streams_) return;
    streams_ = locator().maybeGet<BinaryLogStreams>();
    if (!streams_) return;
    connect(streams_.get(), &BinaryLogStreams::changed, this, &ProcessLogsTab::showStreams);
    showStreams();
}

QString ProcessLogsTab::displayName(BinaryType type, const QString &fallback) const {
    if (known_)
        for (const BinaryPtr &binary : known_->binaries())
            if (binary->type() == type) return binary->name();
    return fallback;
}

// Rebuilds the notice from the present state of all streams instead of tracking single changes, so
// it also hides once the last shown stream recovers. Broken streams of binaries outside this tab
// are left out.
void ProcessLogsTab::showStreams() {
    QStringList names;
    if (streams_) {
        const QList<BinaryType> shown = binaries();
        for (const BinaryLogStream *stream : streams_->all())
            if (stream->broken() && shown.contains(stream->type()))
                names.append(displayName(stream->type(), stream->name()));
    }
    notice_->setText(names.isEmpty() ? QString() : streamNoticeText(names));
    notice_->setVisible(!names.isEmpty());
}

void ProcessLogsTab::poll() {
    watchStreams();
    // Must be read before the merge polls, since that changes the rows and apply() needs the old
    // count.
    const int before = int(merge_.rows().size());
    // The binaries are asked for on every poll, so with none chosen, an executable that becomes
    // known later is included.
    const ProcessLogMerge::Update update = merge_.poll(*logs_, binaries());
    if (update.any()) model_->apply(update, before);
    stack_->setCurrentWidget(merge_.rows().empty() ? static_cast<QWidget *>(empty_) : list_);
}
