#include "tests/support/program/AccessibilityListener.h"

#include "ui/widgets/core/VeskAccessibleGate.h"
#include "ui/widgets/core/VeskFocusRing.h"

#include <QAccessibleEvent>
#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {
AccessibilityListener *listening = nullptr;

// No platform turns accessibility on by itself under the tests: no screen
// reader asks it to. Qt's own tests turn it on through the platform's
// accessibility object, which each platform has its own of (xcb its AT-SPI
// bridge), found through the platform's integration.
void setPlatformActive(bool active) {
    if (QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility *a = platform->accessibility()) a->setActive(active);
}

// The states a person hears read out with an object; focus, visibility and
// place on screen have events of their own.
quint64 heardStates(const QAccessible::State &s) {
    quint64 bits = 0;
    int i = 0;
    for (const bool on : {bool(s.checked), bool(s.checkStateMixed), bool(s.pressed), bool(s.expanded),
                          bool(s.collapsed), bool(s.selected), bool(s.busy), bool(s.disabled), bool(s.readOnly)})
        bits |= quint64(on) << i++;
    return bits;
}

QString stateWords(quint64 bits) {
    static const char *const words[] = {"checked",  "mixed", "pressed",  "expanded", "collapsed",
                                        "selected", "busy",  "disabled", "read-only"};
    QStringList out;
    for (int i = 0; i < 9; ++i)
        if (bits & (quint64(1) << i)) out << QString::fromLatin1(words[i]);
    return out.isEmpty() ? QStringLiteral("-") : out.join(QLatin1Char(' '));
}

QString widgetOf(QAccessibleInterface *iface) {
    for (QAccessibleInterface *i = iface; i; i = i->parent()) {
        if (QObject *o = i->object()) {
            const QString name = o->objectName();
            return name.isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : name;
        }
    }
    return QStringLiteral("<none>");
}

QString asLines(QString text) { return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')); }

QWidget *widgetOfIface(QAccessibleInterface *iface) {
    for (QAccessibleInterface *i = iface; i; i = i->parent())
        if (auto *w = qobject_cast<QWidget *>(i->object())) return w;
    return nullptr;
}

bool visibleNow(QAccessibleInterface *iface) {
    if (iface->state().invisible) return false;
    for (QAccessibleInterface *i = iface; i; i = i->parent())
        if (auto *w = qobject_cast<QWidget *>(i->object())) return w->isVisible();
    return true;
}
} // namespace

AccessibilityListener::AccessibilityListener() {
    Q_ASSERT(!listening);
    listening = this;
    previous_ = QAccessible::installUpdateHandler(&AccessibilityListener::handle);
    // What the program tells goes through its gate first, as it goes to
    // the platform's bridge.
    VeskAccessibleGate::install();
    wasActive_ = QAccessible::isActive();
    setPlatformActive(true);
}

AccessibilityListener::~AccessibilityListener() {
    QAccessible::installUpdateHandler(previous_);
    setPlatformActive(wasActive_);
    listening = nullptr;
}

void AccessibilityListener::handle(QAccessibleEvent *event) {
    if (listening) listening->hear(event);
}

AccessibilityListener::Kept AccessibilityListener::read(QAccessibleInterface *iface) {
    Kept k;
    k.name = iface->text(QAccessible::Name);
    k.description = iface->text(QAccessible::Description);
    k.value = iface->text(QAccessible::Value);
    k.states = heardStates(iface->state());
    k.where = widgetOf(iface);
    return k;
}

QString AccessibilityListener::describe(QAccessibleInterface *iface) {
    if (!iface) return QStringLiteral("<nothing>");
    const Kept k = read(iface);
    return QStringLiteral("%1 \"%2\" in %3").arg(int(iface->role())).arg(k.name, k.where);
}

void AccessibilityListener::hear(QAccessibleEvent *event) {
    const QAccessible::Event type = event->type();
    if (type == QAccessible::ObjectDestroyed) {
        kept_.remove(event->uniqueId());
        return;
    }
    const bool naming = type == QAccessible::NameChanged || type == QAccessible::DescriptionChanged ||
                        type == QAccessible::ValueChanged;
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface || !iface->isValid()) {
        if (naming)
            hiddenTold_ << QStringLiteral("a name, description or value told of a gone object of ") +
                               (event->object() ? QString::fromLatin1(event->object()->metaObject()->className())
                                                : QStringLiteral("<none>"));
        if (type == QAccessible::Focus)
            focusFaults_ << QStringLiteral("focus on a defunct object of ") +
                                (event->object() ? QString::fromLatin1(event->object()->metaObject()->className())
                                                 : QStringLiteral("<none>"));
        return;
    }
    const QAccessible::Id id = QAccessible::uniqueId(iface);
    const Kept now = read(iface);
    // An item scrolled out of view is read afresh as it comes into view, as
    // a hidden object is when it shows.
    const bool outOfView = event->child() >= 0 && type != QAccessible::ValueChanged && iface->state().offscreen;
    if (naming && (!visibleNow(iface) || outOfView))
        hiddenTold_ << QStringLiteral("%1 \"%2\" told of an object not shown: %3")
                           .arg(type == QAccessible::NameChanged          ? QStringLiteral("name")
                                : type == QAccessible::DescriptionChanged ? QStringLiteral("description")
                                                                          : QStringLiteral("value"),
                                type == QAccessible::NameChanged          ? now.name
                                : type == QAccessible::DescriptionChanged ? now.description
                                                                          : now.value,
                                describe(iface));
    events_.push_back(
        {type, now.name, (now.name + QLatin1Char(' ') + now.description).trimmed(), now.where, id, iface->role()});

    // The item a client last heard focused is the one it holds as focused,
    // also after the control moved its focus to another item untold (the
    // same one pushed to another place): a new name of it is read out as
    // the focused item's, while the ring shows another.
    if (type == QAccessible::NameChanged && id == lastFocus_ && lastFocusOwner_ && lastFocusOwner_->isWidgetType() &&
        static_cast<QWidget *>(lastFocusOwner_.data())->hasFocus() && !iface->state().focused)
        focusFaults_ << QStringLiteral("a focused object renamed to another item: \"%1\" after \"%2\" in %3")
                            .arg(now.name, lastFocusName_, now.where);
    if (type == QAccessible::Focus) {
        const QString what = describe(iface);
        const QRect r = iface->rect();
        if (!visibleNow(iface)) focusFaults_ << QStringLiteral("focus on a hidden object: ") + what;
        else if (r.width() <= 0 || r.height() <= 0) focusFaults_ << QStringLiteral("focus on a 0×0 object: ") + what;
        else if (iface->state().offscreen) focusFaults_ << QStringLiteral("focus on an object out of view: ") + what;
        if (now.name.trimmed().isEmpty()) focusFaults_ << QStringLiteral("focus on an unnamed object: ") + what;
        if (!iface->state().focused) focusFaults_ << QStringLiteral("focus on an object not focused: ") + what;
        // A popup with entries opened from the keys is heard by its lit
        // entry, the popup around it read as its place; the popup told first
        // is one focus too many.
        if (iface->role() == QAccessible::PopupMenu && VeskFocusRing::usedFromKeyboard(widgetOfIface(iface)))
            for (int i = 0; i < iface->childCount(); ++i)
                if (QAccessibleInterface *entry = iface->child(i);
                    entry && entry->role() == QAccessible::MenuItem && !entry->state().disabled) {
                    focusFaults_ << QStringLiteral("focus on a popup before its entry: ") + what;
                    break;
                }
        if (id == lastFocus_) repeats_ << QStringLiteral("focus told again: ") + what;
        // Over AT-SPI a painted item is known by its index: the same item
        // told focused at another index reads as a new object that says the
        // same, and is heard again.
        else if (event->child() >= 0 && event->object() == lastFocusOwner_ && now.name == lastFocusName_)
            repeats_ << QStringLiteral("focus told again at another index: ") + what;
        lastFocus_ = id;
        lastFocusOwner_ = event->child() >= 0 ? event->object() : nullptr;
        lastFocusName_ = now.name;
    }
    // A client reads an object whole the first time it hears of it; after
    // that it takes from each event only what the event is about, as Qt's
    // bridge sends it over AT-SPI (a property or a state change), and keeps
    // the rest, even through a focus event.
    const auto known = kept_.find(id);
    if (known == kept_.end()) {
        kept_.insert(id, now);
        return;
    }
    Kept &kept = *known;
    const auto repeated = [&](const char *what, bool unchanged, const QString &is) {
        if (unchanged)
            repeats_ << QStringLiteral("%1 told again unchanged: \"%2\" of %3")
                            .arg(QString::fromLatin1(what), is, describe(iface));
    };
    switch (type) {
    case QAccessible::NameChanged:
        repeated("name", kept.name == now.name && kept.value == now.value, now.name);
        kept.name = now.name;
        kept.value = now.value;
        break;
    case QAccessible::DescriptionChanged:
        repeated("description", kept.description == now.description, now.description);
        kept.description = now.description;
        break;
    case QAccessible::ValueChanged:
        repeated("value", kept.value == now.value, now.value);
        kept.value = now.value;
        break;
    // A text field tells the edit itself, before it makes it; a text
    // document tells its line breaks as paragraph separators, which the
    // client reads as the line breaks they are.
    case QAccessible::TextInserted: {
        const auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
        kept.value.insert(e->changePosition(), asLines(e->textInserted()));
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
        kept.value.remove(e->changePosition(), e->textRemoved().size());
        break;
    }
    case QAccessible::TextUpdated: {
        const auto *e = static_cast<QAccessibleTextUpdateEvent *>(event);
        kept.value.replace(e->changePosition(), e->textRemoved().size(), asLines(e->textInserted()));
        break;
    }
    case QAccessible::StateChanged: {
        const quint64 announced = heardStates(static_cast<QAccessibleStateChangeEvent *>(event)->changedStates());
        kept.states = (kept.states & ~announced) | (now.states & announced);
        break;
    }
    default: break;
    }
}

std::vector<AccessibilityListener::Heard> AccessibilityListener::focusEvents() const {
    std::vector<Heard> out;
    for (const Heard &h : events_)
        if (h.type == QAccessible::Focus) out.push_back(h);
    return out;
}

int AccessibilityListener::count(QAccessible::Event type, QObject *object, int child) const {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (iface && child >= 0) iface = iface->child(child);
    if (!iface) return 0;
    const QAccessible::Id id = QAccessible::uniqueId(iface);
    int n = 0;
    for (const Heard &h : events_)
        if (h.type == type && h.id == id) ++n;
    return n;
}

QStringList AccessibilityListener::staleFaults() const {
    QStringList out;
    for (auto it = kept_.constBegin(); it != kept_.constEnd(); ++it) {
        QAccessibleInterface *iface = QAccessible::accessibleInterface(it.key());
        // Gone, hidden or scrolled-out objects are read afresh when they
        // come back into view.
        if (!iface || !iface->isValid() || !visibleNow(iface) || iface->state().offscreen) continue;
        const Kept now = read(iface);
        const Kept &heard = it.value();
        const auto stale = [&](const char *what, const QString &was, const QString &is) {
            if (was != is)
                out << QStringLiteral("%1 in %2: heard \"%3\", reads \"%4\"")
                           .arg(QString::fromLatin1(what), now.where, was, is);
        };
        stale("name", heard.name, now.name);
        stale("description", heard.description, now.description);
        stale("value", heard.value, now.value);
        stale("states", stateWords(heard.states), stateWords(now.states));
    }
    out.sort();
    return out;
}

bool AccessibilityListener::told(const QString &words) const {
    for (const Heard &h : events_)
        if (h.type == QAccessible::ObjectShow &&
            (h.role == QAccessible::AlertMessage || h.role == QAccessible::Notification) && h.said.contains(words))
            return true;
    return false;
}

void AccessibilityListener::clearFaults() {
    focusFaults_.clear();
    repeats_.clear();
    hiddenTold_.clear();
}

QString AccessibilityListener::faults() const {
    return (staleFaults() + focusFaults_ + repeats_ + hiddenTold_).join(QLatin1Char('\n'));
}
