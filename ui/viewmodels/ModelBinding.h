#pragma once

#include "ui/viewmodels/ViewModelBuilder.h"

#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <type_traits>

// How a page or a part of one binds its view model: the one way a page is
// drawn from a model. The widgets are built once, on the first render, and
// every render writes the model into those same widgets, the first included,
// so the page never shows a state before its model's first one, focus and
// typed text survive each update, and nobody renders by hand. Renders follow
// the model's changes once per pass of the event loop (`atOnce`: in the turn
// of each change); the model is disposed with the builder.
template <class VM>
struct ModelBinding {
    // Makes the widgets from the model, once.
    std::function<QWidget *(VM &)> build;
    // Writes the model into the widgets `build` made, on every render.
    std::function<void(VM &)> render;
    // Makes the model; a fresh VM when unset.
    std::function<VM *()> make = {};
    // Runs once the model is made, before the first render (once per model
    // when `readyOnce`, for a model that outlives its pages).
    std::function<void(VM &)> ready = {};
    bool readyOnce = false;
    // Renders in the turn of each change, not once per pass of the event loop
    // (a page whose parts are read the moment its model changes).
    bool atOnce = false;
};

// The builder of `binding`'s model, to be placed where the page shows it.
template <class VM>
ViewModelBuilder<VM> *bindModel(ModelBinding<VM> binding, QWidget *parent = nullptr) {
    std::function<VM *()> make = std::move(binding.make);
    if (!make) {
        if constexpr (std::is_default_constructible_v<VM>) make = [] { return new VM; };
        else throw std::logic_error("a view model made with arguments needs its make");
    }
    auto render = [build = std::move(binding.build), render = std::move(binding.render)](VM &m, QWidget *current) {
        QWidget *content = current ? current : build(m);
        render(m);
        return content;
    };
    auto *builder = new ViewModelBuilder<VM>(std::move(make), std::move(render), std::move(binding.ready),
                                             binding.readyOnce, parent);
    if (binding.atOnce) builder->renderAtEachChange();
    return builder;
}

// The same, filling `host` (a part of a page that keeps a model of its own: a card).
template <class VM>
ViewModelBuilder<VM> *hostModel(QWidget *host, ModelBinding<VM> binding) {
    auto *builder = bindModel(std::move(binding), host);
    auto *l = new QVBoxLayout(host);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(builder);
    return builder;
}
