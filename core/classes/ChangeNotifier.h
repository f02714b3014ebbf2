#pragma once

#include <QObject>

// Base of every provider and view model: one coarse `changed()` signal,
// emitted only through notifyListeners(), and silent once disposed.
class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    explicit ChangeNotifier(QObject *parent = nullptr) : QObject(parent) {}

    void notifyListeners() {
        if (!disposed_) emit changed();
    }
    virtual void dispose() { disposed_ = true; }
    bool isDisposed() const { return disposed_; }

signals:
    void changed();

private:
    bool disposed_ = false;
};
