#pragma once

#include "core/classes/BaseViewModel.h"
#include "ui/viewmodels/ViewModelHost.h"

#include <functional>
#include <stdexcept>
#include <type_traits>

// Binds a page to its view model: creates the model once, runs the ready hook,
// renders the content with `builder` and renders again whenever the model
// notifies; the model is disposed when the builder goes away.
//
// `builder(model, current)` returns the content to show: `current` (null on
// the first render) to keep the widgets and update them in place, or a new
// widget that replaces them.
template <class T>
class ViewModelBuilder : public ViewModelHost {
    static_assert(std::is_base_of_v<ChangeNotifier, T>, "a view model is a ChangeNotifier");

public:
    using Factory = std::function<T *()>;
    using Builder = std::function<QWidget *(T &model, QWidget *current)>;
    using ReadyHook = std::function<void(T &model)>;

    ViewModelBuilder(Factory viewModelBuilder, Builder builder, ReadyHook onViewModelReady = {},
                     bool fireOnViewModelReadyOnce = false, QWidget *parent = nullptr)
        : ViewModelHost(parent), builder_(std::move(builder)) {
        T *model = viewModelBuilder();
        model_ = model;
        adopt(model);
        if (onViewModelReady) {
            if (fireOnViewModelReadyOnce) {
                auto *base = dynamic_cast<BaseViewModel *>(static_cast<ChangeNotifier *>(model));
                if (!base) throw std::logic_error("fireOnViewModelReadyOnce needs a BaseViewModel");
                if (!base->onModelReadyCalled()) {
                    onViewModelReady(*model);
                    base->setOnModelReadyCalled();
                }
            } else {
                onViewModelReady(*model);
            }
        }
        renderNow();
    }

    T &model() const { return *model_; }

    // A page rebuilt with a new builder keeps its model.
    void setBuilder(Builder builder) {
        builder_ = std::move(builder);
        renderNow();
    }

protected:
    QWidget *render(QWidget *current) override { return builder_(*model_, current); }

private:
    T *model_ = nullptr;
    Builder builder_;
};
