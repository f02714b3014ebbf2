#include "ui/widgets/core/VeskAccessibleGate.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// What was last told of an object (or of an item, by its index).
struct Told {
    // The object it was told of: an id is given again once its object is gone.
    QPointer<QObject> object;
    QString name, description, value;
    // A change was held back while it was hidden.
    bool owed = false;
};

QHash<QAccessible::Id, Told> &toldOf() {
    static QHash<QAccessible::Id, Told> told;
    return told;
}

QAccessible::UpdateHandler next = nullptr;

void gate(QAccessibleEvent *event);

void forward(QAccessibleEvent *event) {
    if (next) {
        next(event);
        return;
    }
    if (QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility *bridge = platform->accessibility()) bridge->notifyAccessibilityUpdate(event);
}

bool shown(QAccessibleInterface *iface) {
    if (iface->state().invisible) return false;
    for (QAccessibleInterface *i = iface; i; i = i->parent())
        if (auto *w = qobject_cast<QWidget *>(i->object())) return w->isVisible();
    return true;
}

// A text's value is its whole text, told by its own text events.
QString valueOf(QAccessibleInterface *iface) {
    return iface->textInterface() ? QString() : iface->text(QAccessible::Value);
}

Told read(QAccessibleInterface *iface) {
    return {iface->object(), iface->text(QAccessible::Name), iface->text(QAccessible::Description), valueOf(iface),
            false};
}

// The record of this object, none when the id now stands for another.
Told *recordOf(QAccessible::Id id, QAccessibleInterface *iface) {
    const auto it = toldOf().find(id);
    if (it == toldOf().end()) return nullptr;
    if (!it->object || it->object != iface->object()) {
        toldOf().erase(it);
        return nullptr;
    }
    return &*it;
}

void keep(QAccessible::Id id, Told told) {
    QHash<QAccessible::Id, Told> &all = toldOf();
    // Records of objects gone without a word are dropped now and then.
    if (all.size() > 4096)
        all.removeIf([](const QHash<QAccessible::Id, Told>::iterator it) { return it->object.isNull(); });
    all.insert(id, std::move(told));
}

// After the show of an object whose name or description changed while it
// was hidden: each is told that differs from what the client holds.
void payOwed(QAccessibleInterface *iface, Told &told) {
    told.owed = false;
    const Told now = read(iface);
    // A value without a value interface (the chosen entry of a list) is
    // read with the name.
    const bool valueChanged = now.value != told.value;
    const bool name = now.name != told.name || (valueChanged && !iface->valueInterface());
    const bool description = now.description != told.description;
    told.name = now.name;
    told.value = now.value;
    told.description = now.description;
    if (name) {
        QAccessibleEvent e(iface, QAccessible::NameChanged);
        forward(&e);
    }
    if (description) {
        QAccessibleEvent e(iface, QAccessible::DescriptionChanged);
        forward(&e);
    }
    if (valueChanged && iface->valueInterface()) {
        QAccessibleValueChangeEvent e(iface, iface->valueInterface()->currentValue());
        forward(&e);
    }
}

void gate(QAccessibleEvent *event) {
    const QAccessible::Event type = event->type();
    const bool naming = type == QAccessible::NameChanged || type == QAccessible::DescriptionChanged ||
                        type == QAccessible::ValueChanged;
    if (type == QAccessible::ObjectDestroyed) {
        toldOf().remove(event->uniqueId());
        forward(event);
        return;
    }
    // Qt's list and table views tell their current row focused whenever it
    // changes, also while they do not hold the focus (a page filling one, a
    // search moving the row it follows): a screen reader would go there.
    if (type == QAccessible::Focus && event->child() >= 0)
        if (const auto *view = qobject_cast<const QAbstractItemView *>(event->object()); view && !view->hasFocus())
            return;
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface || !iface->isValid()) {
        // Nobody can read the name of an object that is gone.
        if (!naming) forward(event);
        return;
    }
    const QAccessible::Id id = QAccessible::uniqueId(iface);
    Told *told = recordOf(id, iface);
    // What a client has not heard of yet it reads whole when it shows: the
    // edits and states of its making are not told.
    const bool making = type == QAccessible::StateChanged || type == QAccessible::TextCaretMoved ||
                        type == QAccessible::TextSelectionChanged || type == QAccessible::TextAttributeChanged ||
                        type == QAccessible::TextColumnChanged || type == QAccessible::TextInserted ||
                        type == QAccessible::TextRemoved || type == QAccessible::TextUpdated;
    if (making && !told && !shown(iface)) return;
    if (!naming) {
        forward(event);
        // A client reads an object whole when it first hears of it.
        if (!told) keep(id, read(iface));
        else if (type == QAccessible::ObjectShow && told->owed) payOwed(iface, *told);
        return;
    }
    if (!shown(iface)) {
        // Read afresh when it shows.
        if (told) told->owed = true;
        return;
    }
    if (!told) {
        keep(id, read(iface));
        forward(event);
        return;
    }
    const Told now = read(iface);
    if (type == QAccessible::NameChanged) {
        if (now.name == told->name && (now.value == told->value || iface->valueInterface())) return;
        told->name = now.name;
        if (!iface->valueInterface()) told->value = now.value;
    } else if (type == QAccessible::ValueChanged) {
        if (now.value == told->value) return;
        told->value = now.value;
    } else {
        if (now.description == told->description) return;
        told->description = now.description;
    }
    forward(event);
}

} // namespace

void VeskAccessibleGate::install() {
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(&gate);
    if (before != &gate) next = before;
}
