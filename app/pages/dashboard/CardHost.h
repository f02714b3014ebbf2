#pragma once

#include "ui/viewmodels/ViewModelBuilder.h"

#include <QVBoxLayout>
#include <functional>

// Puts a builder of a fresh Model into `card`, filling it: `build` makes the
// card's widgets once, `show` writes the model into them on every render.
template <class Model>
ViewModelBuilder<Model> *hostCardModel(QWidget *card, std::function<QWidget *(Model &)> build,
                                       std::function<void(Model &)> show) {
    auto *builder = new ViewModelBuilder<Model>([] { return new Model; },
                                                [build, show](Model &m, QWidget *current) {
                                                    QWidget *content = current ? current : build(m);
                                                    show(m);
                                                    return content;
                                                },
                                                {}, false, card);
    auto *l = new QVBoxLayout(card);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(builder);
    return builder;
}
