#include "ui/shell/SidechainAppContent.h"

#include "core/classes/SidechainRPC.h"
#include "ui/routing/AppRouter.h"
#include "ui/widgets/core/VeskText.h"

#include <QVBoxLayout>

namespace {

QWidget *placeholderPage(const QString &chainName) {
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    VeskTextOptions centred;
    centred.align = Qt::AlignHCenter;
    column->addWidget(VeskText::primary24(chainName + QStringLiteral(" Sidechain"), centred));
    column->addStretch(1);
    return page;
}

} // namespace

SidechainAppContent::SidechainAppContent(std::shared_ptr<AppRouter> router, std::shared_ptr<SidechainRPC> rpc,
                                         QWidget *parent)
    : VeskScaffold(placeholderPage(rpc->chain()->name()), &VeskColor::background, nullptr, parent),
      router_(std::move(router)), rpc_(std::move(rpc)) {
    setObjectName(QStringLiteral("sidechainAppContent"));
}
