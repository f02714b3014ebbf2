#pragma once

#include "ui/viewmodels/ViewModelBuilder.h"

#include <QEvent>
#include <QWidget>
#include <stdexcept>
#include <string>

// The class name of a view, also for subclasses without Q_OBJECT.
std::string viewTypeName(const QWidget *view);

// A part of a page that renders from the model of the nearest
// ViewModelBuilder<T> above it: build(model) runs when it is first shown and
// after every render of that builder.
template <class T>
class ViewModelWidget : public QWidget {
public:
    explicit ViewModelWidget(QWidget *parent = nullptr) : QWidget(parent) {}

    // The model of the nearest ViewModelBuilder<T> above; throws when there is none.
    T &model() { return lookUp().model(); }

protected:
    virtual void build(T &model) = 0;

    bool event(QEvent *e) override {
        // A part built before its page is placed under the builder has none
        // above it yet: only a shown part without one is a fault.
        if (e->type() == QEvent::Show) bind();
        if (e->type() == QEvent::ParentChange && findBuilder()) bind();
        return QWidget::event(e);
    }

private:
    ViewModelBuilder<T> *findBuilder() const {
        for (QWidget *w = parentWidget(); w; w = w->parentWidget())
            if (auto *b = dynamic_cast<ViewModelBuilder<T> *>(w)) return b;
        return nullptr;
    }
    ViewModelBuilder<T> &lookUp() {
        if (ViewModelBuilder<T> *b = findBuilder()) return *b;
        throw std::logic_error(std::string("No ViewModelBuilder<") + T::staticMetaObject.className() + "> above " +
                               viewTypeName(this) + ".");
    }

    void bind() {
        // Called from an event handler: a missing builder is reported, not thrown.
        try {
            ViewModelBuilder<T> &b = lookUp();
            if (&b != bound_) {
                if (bound_) QObject::disconnect(connection_);
                bound_ = &b;
                connection_ = QObject::connect(&b, &ViewModelHost::rendered, this, [this] { build(bound_->model()); });
            }
            if (isVisible() || !parentWidget()) build(b.model());
        } catch (const std::exception &error) {
            qWarning("%s", error.what());
        }
    }

    ViewModelBuilder<T> *bound_ = nullptr;
    QMetaObject::Connection connection_;
};
