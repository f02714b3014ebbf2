#include "ui/pages/parentchain/ParentChainPage.h"

#include "ui/pages/parentchain/TransferTab.h"
#include "ui/widgets/core/QtPage.h"

#include <QVBoxLayout>

ParentChainPage::ParentChainPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("parentChainPage"));
    builder_ =
        new ViewModelBuilder<ParentChainTabViewModel>([] { return new ParentChainTabViewModel; },
                                                      [this](ParentChainTabViewModel &, QWidget *current) -> QWidget * {
                                                          if (current) return current;
                                                          transfer_ = new TransferTab;
                                                          return new QtPage(transfer_);
                                                      },
                                                      {}, false, this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(builder_);
}
