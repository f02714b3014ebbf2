#pragma once

#include "core/classes/ChangeNotifier.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// The type-independent half of ViewModelBuilder<T>: holds the view model,
// re-renders when it notifies (once per pass of the event loop however often
// it notified) and disposes it when the page goes away.
class ViewModelHost : public QWidget {
    Q_OBJECT
public:
    ~ViewModelHost() override;

    QWidget *content() const { return content_; }
    int renderCount() const { return renders_; }
    // Renders in the turn of each change rather than once per pass of the
    // event loop: for a page whose parts are read the moment its model changes.
    void renderAtEachChange();

signals:
    // After every render, for the ViewModelWidgets below.
    void rendered();

protected:
    explicit ViewModelHost(QWidget *parent);
    // Takes the model; keeps it as its child when nobody owns it yet.
    void adopt(ChangeNotifier *model);
    ChangeNotifier *notifier() const { return model_; }
    void renderNow();
    virtual QWidget *render(QWidget *current) = 0;

private:
    void scheduleRender();

    QPointer<ChangeNotifier> model_;
    QWidget *content_ = nullptr;
    QVBoxLayout *layout_;
    bool pending_ = false;
    int renders_ = 0;
};
