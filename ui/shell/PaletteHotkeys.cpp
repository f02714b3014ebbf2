#include "ui/shell/PaletteHotkeys.h"

#include "core/utils/Clock.h"
#include "ui/shell/ShellCommands.h"
#include "ui/widgets/core/VeskActionErrors.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool isTextInput(const QWidget *w) {
    if (!w) return false;
    if (auto *line = qobject_cast<const QLineEdit *>(w)) return !line->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(w)) return !plain->isReadOnly();
    if (auto *rich = qobject_cast<const QTextEdit *>(w)) return !rich->isReadOnly();
    return qobject_cast<const QAbstractSpinBox *>(w) != nullptr;
}

} // namespace

PaletteHotkeys::PaletteHotkeys(QWidget *scope, std::function<void()> openPalette, QObject *parent)
    : QObject(parent), scope_(scope), open_(std::move(openPalette)) {
    qApp->installEventFilter(this);
}

PaletteHotkeys::~PaletteHotkeys() {
    if (qApp) qApp->removeEventFilter(this);
}

bool PaletteHotkeys::eventFilter(QObject *watched, QEvent *event) {
    // A key press reaches the window first and then its focus widget; only
    // the widget's delivery counts, so each press is seen once.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !scope_) return false;
    auto *receiver = static_cast<QWidget *>(watched);
    if (receiver->window() != scope_->window()) return false;
    const bool handedOn = event == lastEvent_ && lastReceiver_ && lastReceiver_->parentWidget() == receiver;
    lastEvent_ = event;
    lastReceiver_ = receiver;
    if (handedOn) return false;
    return handle(receiver, *static_cast<QKeyEvent *>(event));
}

bool PaletteHotkeys::handle(QWidget *receiver, const QKeyEvent &key) {
    if (key.isAutoRepeat()) return false;
    const Qt::KeyboardModifiers mods =
        key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const QKeyCombination pressed(mods, Qt::Key(key.key()));
    if (ShellCommands::paletteKeys().contains(pressed)) {
        // Ctrl+Shift+P's own Shift must not pair with the next one: one open per command.
        lastShiftMs_.reset();
        if (open_) VeskActionErrors::call(scope_, open_);
        return true;
    }
    if (key.key() != Qt::Key_Shift) {
        // A Shift held for another key (Shift+Tab walking back through the
        // controls) was a modifier, not a tap: two quick Shift+Tabs open nothing.
        if (mods & Qt::ShiftModifier) lastShiftMs_.reset();
        return false;
    }
    if (isTextInput(receiver) || isTextInput(QApplication::focusWidget())) {
        lastShiftMs_.reset();
        return false;
    }
    const qint64 now = Clock::instance().elapsedMs();
    if (lastShiftMs_ && now - *lastShiftMs_ < shiftPairMs) {
        lastShiftMs_.reset();
        if (open_) VeskActionErrors::call(scope_, open_);
        return false;
    }
    lastShiftMs_ = now;
    return false;
}
