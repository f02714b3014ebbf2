#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class VeskTheme;
class VeskThemeData;

// Keeps a widget subscribed to the look that applies to it, also after it is
// moved under another parent, and calls back when that look changes.
class VeskThemeWatcher : public QObject {
    Q_OBJECT
public:
    VeskThemeWatcher(QWidget *owner, std::function<void()> onChange);

    const VeskThemeData &data() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void subscribe();

    QWidget *owner_;
    std::function<void()> onChange_;
    QPointer<VeskTheme> holder_;
    QMetaObject::Connection connection_;
};
