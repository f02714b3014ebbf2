#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QKeyEvent;

// The window's keys that open the command palette: the palette command's keys
// in ShellCommands (Ctrl+K, Ctrl+Shift+P) and two Shift presses less than
// 400 ms apart. Only key-downs count, never a
// held key's repeats. A Shift typed into a text input does not count (a
// capital letter in a password field must not open a dialog over it); other
// keys between two Shifts leave the first one's time as it was, except a
// palette combination, which opens the palette itself.
class PaletteHotkeys : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 shiftPairMs = 400;

    // Listens to the key presses of `scope`'s window until destroyed.
    PaletteHotkeys(QWidget *scope, std::function<void()> openPalette, QObject *parent = nullptr);
    ~PaletteHotkeys() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handle(QWidget *receiver, const QKeyEvent &key);

    QPointer<QWidget> scope_;
    std::function<void()> open_;
    std::optional<qint64> lastShiftMs_;
    // The press last seen and where: Qt hands an unaccepted press on to the
    // parent widgets, and each hand-over passes this filter again.
    const QEvent *lastEvent_ = nullptr;
    QPointer<QWidget> lastReceiver_;
};
