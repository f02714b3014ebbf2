#include "ui/shell/SidechainMainWindow.h"

#include "core/utils/Logger.h"
#include "core/utils/StartupMarks.h"

#include <QEvent>
#include <QVBoxLayout>

SidechainMainWindow::SidechainMainWindow(const QString &chainName, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sidechainMainWindow"));
    VeskAccessible::install();
    setWindowTitle(chainName + QStringLiteral(" Sidechain"));
    resize(1200, 600);
    setMinimumSize(400, 400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void SidechainMainWindow::setRoot(QWidget *root) {
    delete root_;
    root_ = root;
    if (!root_) return;
    layout()->addWidget(root_);
    if (!painted_) root_->installEventFilter(this);
}

bool SidechainMainWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == root_ && event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        root_->removeEventFilter(this);
        Logger::fromLocator()->d(QStringLiteral("SidechainMainWindow: first frame painted") + StartupMarks::stamp());
        emit firstFramePainted();
    }
    return QWidget::eventFilter(watched, event);
}
