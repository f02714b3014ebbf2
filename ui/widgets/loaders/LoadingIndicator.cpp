/*
 * Builds the plain spinner and, for buttons, the same spinner inside a fixed box that swallows the
 * mouse.
 */
#include "ui/widgets/loaders/LoadingIndicator.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
// Takes every pointer event so a press on the spinner does not reach the button.
class PointerSink : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // An accepted mouse event is not passed on to the parent widget; a plain QWidget ignores it,
    // and Qt would offer it to the button underneath.
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent *e) override { e->accept(); }
};
} // namespace

LoadingIndicator::LoadingIndicator(std::optional<QColor> color, QWidget *parent)
    : VeskCircularProgressIndicator(2, color, parent) {}

QWidget *LoadingIndicator::insideButton(std::optional<QColor> color, QWidget *parent) {
    auto *box = new PointerSink(parent);
    box->setObjectName(QStringLiteral("buttonSpinner"));
    box->setFixedSize(16, 16);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new LoadingIndicator(color, box);
    spinner->setFixedSize(16, 16);
    // Lets the mouse through to the box around the spinner, which is the widget that accepts it.
    spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    return box;
}
