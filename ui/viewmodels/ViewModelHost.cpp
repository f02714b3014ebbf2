/*
 * Keeps one model and one content widget, and turns the model's change signals into calls of the
 * subclass's render(). After adopt(), changes go through scheduleRender() to a queued renderNow(),
 * or straight to it once renderAtEachChange() has rewired the signal.
 */
#include "ui/viewmodels/ViewModelHost.h"

#include "core/classes/ChangeNotifier.h"

#include <QVBoxLayout>

ViewModelHost::ViewModelHost(QWidget *parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

ViewModelHost::~ViewModelHost() {
    // The page owns the model it created: it is disposed with the page.
    if (model_) {
        // Cut first, so a change signalled during disposal cannot start a render on a host being
        // destroyed.
        disconnect(model_, nullptr, this, nullptr);
        model_->dispose();
    }
}

void ViewModelHost::adopt(ChangeNotifier *model) {
    model_ = model;
    if (!model->parent()) model->setParent(this);
    connect(model, &ChangeNotifier::changed, this, &ViewModelHost::scheduleRender);
}

void ViewModelHost::renderAtEachChange() {
    if (!model_) return;
    disconnect(model_, &ChangeNotifier::changed, this, &ViewModelHost::scheduleRender);
    connect(model_, &ChangeNotifier::changed, this, &ViewModelHost::renderNow);
}

void ViewModelHost::scheduleRender() {
    // Three changes in one turn queue one render.
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct renderNow() in between has already drawn the model.
            if (!pending_) return;
            renderNow();
        },
        Qt::QueuedConnection);
}

void ViewModelHost::renderNow() {
    // Cleared before render(), so a change made while rendering queues another pass.
    pending_ = false;
    if (!model_) return;
    QWidget *next = render(content_);
    ++renders_;
    if (next != content_) {
        if (content_) {
            layout_->removeWidget(content_);
            content_->hide();
            // Deferred, as a signal from the old content may have led here.
            content_->deleteLater();
        }
        content_ = next;
        if (content_) layout_->addWidget(content_);
    }
    emit rendered();
}
