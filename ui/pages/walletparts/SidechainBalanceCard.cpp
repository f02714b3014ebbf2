#include "ui/pages/walletparts/SidechainBalanceCard.h"

#include "core/providers/settings/FormatterProvider.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "core/utils/StartupMarks.h"
#include "ui/pages/walletparts/BalanceRow.h"
#include "ui/viewmodels/ModelBinding.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskElision.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"

#include "ui/widgets/core/VeskThemeWatcher.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
const QString kWaiting = QStringLiteral("Waiting for velmoras to boot...");
// The figure's size and the smaller steps of the kit's type it takes where
// the whole amount would not fit.
constexpr qreal kTotalSizes[] = {24, 20, 18, 16};
} // namespace

SidechainBalanceCard::SidechainBalanceCard(QWidget *parent)
    : QWidget(parent), formatter_(locator().get<FormatterProvider>()) {
    setObjectName(QStringLiteral("balanceCard"));
    builder_ = hostModel<OverviewTabViewModel>(this, {.build = [this](OverviewTabViewModel &) { return build(); },
                                                      .render = [this](OverviewTabViewModel &m) { refresh(m); }});
    // A new unit or format redraws the amounts.
    connect(formatter_.get(), &ChangeNotifier::changed, &guard_, [this] { refresh(model()); });
}

QWidget *SidechainBalanceCard::build() {
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    total_ = VeskText::primary24(QString());
    total_->setObjectName(QStringLiteral("balanceTotal"));
    // The column is 400 wide at every text size: at a large one the balance
    // keeps one line and shows whole, its figure a step smaller (fitTotal);
    // only where no step fits is it cut, read whole in its tooltip (and by a
    // screen reader, which reads the whole text).
    VeskTextStyle oneLine = total_->textStyle();
    oneLine.maxLines = 1;
    oneLine.ellipsis = true;
    total_->setTextStyle(oneLine);
    VeskElision::markOnPurpose(total_);
    total_->installEventFilter(this);
    // After the figure's own watcher: it then measures at the new text size.
    new VeskThemeWatcher(total_, [this] { fitTotal(); });
    totalSkeleton_ = new VeskSkeletonizer(total_, kWaiting, true);
    col->addWidget(totalSkeleton_);
    available_ = new BalanceRow(QStringLiteral("Available"), 0.0, true);
    pending_ = new BalanceRow(QStringLiteral("Pending"), 0.0, true);
    col->addWidget(available_);
    col->addWidget(pending_);
    col->addStretch(1);
    VeskCardOptions o;
    o.title = QStringLiteral("Balance");
    card_ = new VeskCard(body, o);
    return card_;
}

void SidechainBalanceCard::fitTotal() {
    if (!total_) return;
    VeskTextStyle style = total_->textStyle();
    for (const qreal size : kTotalSizes) {
        style.size = size;
        if (style != total_->textStyle()) total_->setTextStyle(style);
        if (!total_->isCut()) return;
    }
}

bool SidechainBalanceCard::eventFilter(QObject *watched, QEvent *event) {
    // A new width may fit a larger step or need a smaller one; a new height
    // (from a step) changes nothing.
    if (watched == total_ && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent *>(event)->oldSize().width() != total_->width())
        fitTotal();
    return QWidget::eventFilter(watched, event);
}

void SidechainBalanceCard::refresh(OverviewTabViewModel &model) {
    const bool loading = !model.balanceInitialized();
    total_->setText(formatter_->formatBTC(model.totalBalance()));
    total_->setToolTip(total_->text());
    fitTotal();
    if (totalSkeleton_->isSkeletonEnabled() != loading) totalSkeleton_->setSkeletonEnabled(loading);
    available_->setAmount(model.balance());
    available_->setLoading(loading);
    pending_->setAmount(model.pendingBalance());
    pending_->setLoading(loading);
    // Once per process: with the receive card's line it tells when the home page became usable.
    static bool told = false;
    if (!loading && !told) {
        told = true;
        Logger::fromLocator()->d(QStringLiteral("SidechainBalanceCard: first balance shown") + StartupMarks::stamp());
    }
}
