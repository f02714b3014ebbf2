#pragma once

#include "ui/viewmodels/ViewModelBuilder.h"

#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

// Fills `host` with a builder of a fresh VM: `build` makes the widgets on the
// first render, `render` writes the model into them on every render, the first
// included. A page over one model derives from TabPage; a part of a page that
// keeps a model of its own (a card) calls this.
template <class VM>
ViewModelBuilder<VM> *hostModel(QWidget *host, std::function<QWidget *(VM &)> build, std::function<void(VM &)> render) {
    auto *builder = new ViewModelBuilder<VM>([] { return new VM; },
                                             [build, render](VM &m, QWidget *current) {
                                                 QWidget *content = current ? current : build(m);
                                                 render(m);
                                                 return content;
                                             },
                                             {}, false, host);
    auto *l = new QVBoxLayout(host);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(builder);
    return builder;
}

// A tab page over one view model of its own: the page's widgets are built once
// from the model and every render writes the model's values into those same
// widgets, so focus, selection, scroll position and typed text survive each
// update. The model is disposed with the page.
//
// The page calls bind() at the end of its constructor (its own members are set
// by then, so the first render's widgets stay in them).
template <class VM>
class TabPage : public QWidget {
public:
    VM &model() const { return builder_->model(); }
    int renderCount() const { return builder_->renderCount(); }

protected:
    explicit TabPage(const QString &objectName, QWidget *parent = nullptr) : QWidget(parent) {
        setObjectName(objectName);
    }

    // `build(model)` makes the widgets on the first render; `render(model)`
    // writes the model into them on every render, the first included.
    template <class Page, class Model>
    void bind(QWidget *(Page::*build)(VM &), void (Page::*render)(Model &)) {
        Page *page = static_cast<Page *>(this);
        builder_ = hostModel<VM>(
            this, [page, build](VM &m) { return (page->*build)(m); }, [page, render](VM &m) { (page->*render)(m); });
    }

private:
    ViewModelBuilder<VM> *builder_ = nullptr;
};
