#pragma once

#include "ui/viewmodels/ModelBinding.h"

#include <QString>
#include <QWidget>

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
        builder_ = hostModel<VM>(this, {.build = [page, build](VM &m) { return (page->*build)(m); },
                                        .render = [page, render](VM &m) { (page->*render)(m); }});
    }

private:
    ViewModelBuilder<VM> *builder_ = nullptr;
};
