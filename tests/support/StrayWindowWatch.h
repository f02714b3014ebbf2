#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QWidget>

// Notes every widget that shows as a window of its own only because it has no
// parent yet: a part of a page shown before the page placed it. On a desktop
// it flashes up as a bare window and takes the activation from the program's
// own window. Windows the program means to open have a title, a parent or a
// window type of their own (popup, tool tip) and are not noted.
class StrayWindowWatch : public QObject {
public:
    StrayWindowWatch() { qApp->installEventFilter(this); }
    ~StrayWindowWatch() override { qApp->removeEventFilter(this); }
    // The object (or class) names of the windows noted so far.
    const QStringList &strays() const { return strays_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || w->parentWidget() || w->windowType() != Qt::Window || !w->windowTitle().isEmpty())
            return false;
        const QString name =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (!strays_.contains(name)) strays_.append(name);
        return false;
    }

private:
    QStringList strays_;
};
