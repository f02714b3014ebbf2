#pragma once

#include "ui/shell/VeskAppState.h"

#include <QWidget>
#include <functional>
#include <memory>

// The root view of a window: it holds the look (VeskAppState) and shows what
// builder makes below it. The first root of the process makes the state and
// registers it as the VeskAppLook the look controls reach; later roots (the
// sub-windows) share it.
class VeskApp : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(QWidget *parent)>;

    VeskApp(QColor accentColor, const Builder &builder, QWidget *parent = nullptr);

    const std::shared_ptr<VeskAppState> &state() const { return state_; }
    QWidget *content() const { return content_; }

    // The state of the nearest VeskApp at or above widget; throws StateError
    // when there is none.
    static VeskAppState &of(const QWidget *widget);

private:
    std::shared_ptr<VeskAppState> state_;
    QWidget *content_ = nullptr;
};
