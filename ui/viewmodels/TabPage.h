#pragma once

#include "ui/viewmodels/ViewModelBuilder.h"

#include <QString>
#include <QVBoxLayout>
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

protected:
    explicit TabPage(const QString &objectName, QWidget *parent = nullptr) : QWidget(parent) {
        setObjectName(objectName);
    }

    // `build(model)` makes the widgets on the first render; `show(model)` writes
    // the model into them on every render, the first included.
    template <class Page>
    void bind(QWidget *(Page::*build)(VM &), void (Page::*show)(VM &)) {
        Page *page = static_cast<Page *>(this);
        builder_ = new ViewModelBuilder<VM>([] { return new VM; },
                                            [page, build, show](VM &m, QWidget *current) {
                                                QWidget *content = current ? current : (page->*build)(m);
                                                (page->*show)(m);
                                                return content;
                                            },
                                            {}, false, this);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(builder_);
    }

private:
    ViewModelBuilder<VM> *builder_ = nullptr;
};
