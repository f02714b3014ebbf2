/*
 * Builds the bare window and swaps the root view in its zero-margin layout. setRoot() also puts an
 * event filter on the whole application. There eventFilter() waits for the first paint of the root
 * or a widget inside it, then removes itself, logs and emits firstFramePainted().
 */
#include "ui/shell/SidechainMainWindow.h"

#include "core/utils/Logger.h"
#include "core/utils/StartupMarks.h"

#include <QApplication>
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
    // Deleting the old root also takes it out of the layout; a null root leaves the window empty.
    delete root_;
    root_ = root;
    if (!root_) return;
    layout()->addWidget(root_);
    // A paint of the root or of anything in it: an opaque page over the root
    // is painted without it.
    if (!painted_) qApp->installEventFilter(this);
}

bool SidechainMainWindow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Paint && !painted_ && root_ && watched->isWidgetType() &&
        (watched == root_ || root_->isAncestorOf(static_cast<QWidget *>(watched)))) {
        // Set before the signal goes out, so a paint caused by a receiver cannot report a second
        // first frame.
        painted_ = true;
        qApp->removeEventFilter(this);
        Logger::fromLocator()->d(QStringLiteral("SidechainMainWindow: first frame painted") + StartupMarks::stamp());
        emit firstFramePainted();
    }
    return QWidget::eventFilter(watched, event);
}
