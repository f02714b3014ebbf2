#include "ui/widgets/containers/VeskSidePanel.h"

#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

VeskSidePanel::VeskSidePanel(const QString &title, QWidget *child, std::function<void()> onClose,
                             VeskRowMenuButton::ItemsBuilder itemsBuilder, QWidget *parent)
    : VeskWidget(parent), title_(title), child_(child) {
    setObjectName(QStringLiteral("veskSidePanel"));
    setFixedWidth(kWidth);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(14);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    VeskTextStyle s;
    s.size = 16;
    s.medium = true;
    s.family = VeskTextStyle::Family::look;
    s.role = &VeskColor::text;
    s.maxLines = 1;
    s.ellipsis = true;
    auto *t = new VeskTextView(title, s);
    t->setObjectName(QStringLiteral("sidePanelTitle"));
    header->addWidget(t, 1, Qt::AlignVCenter);
    if (itemsBuilder) header->addWidget(new VeskRowMenuButton(std::move(itemsBuilder), true), 0, Qt::AlignVCenter);
    auto *close = new VeskIconBoxButton(VeskSvgAsset::x, std::move(onClose), QStringLiteral("Close"), 28);
    close->setObjectName(QStringLiteral("sidePanelClose"));
    header->addWidget(close, 0, Qt::AlignVCenter);
    col->addLayout(header);
    auto *scroll = new VeskScrollArea;
    scroll->setObjectName(QStringLiteral("sidePanelScroll"));
    // The content hangs from the top; extra height stays below it.
    auto *holder = new QWidget;
    auto *hl = new QVBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(child_);
    hl->addStretch(1);
    scroll->setContent(holder);
    col->addWidget(scroll, 1);
}

void VeskSidePanel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    theme().chrome().panelDecoration(theme().colors()).paint(p, QRectF(rect()));
}
