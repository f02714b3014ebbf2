#include "ui/widgets/core/VeskAccessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {
// A kit control as assistive technology sees it: Qt's widget interface (focus,
// geometry, children, disabled and hidden states) with the control's own role,
// name, state, value and actions on top.
class VeskAccessibleWidget : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    VeskAccessibleWidget(QWidget *w, VeskAccessibleSource *source)
        : QAccessibleWidget(w, source->accessibleRole()), source_(source) {}

    QAccessible::Role role() const override { return source_->accessibleRole(); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? source_->accessibleText() : own;
        }
        if (t == QAccessible::Value) {
            const QString v = source_->accessibleValueText();
            if (!v.isEmpty()) return v;
            if (const auto value = source_->accessibleValue()) return QString::number(value->current);
            return QString();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        source_->addAccessibleState(s);
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface && source_->accessibleValue())
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QStringList actionNames() const override {
        QStringList names = source_->accessibleActionNames();
        for (const QString &n : QAccessibleWidget::actionNames())
            if (!names.contains(n)) names.append(n);
        return names;
    }

    void doAction(const QString &name) override {
        if (source_->accessibleActionNames().contains(name)) {
            source_->doAccessibleAction(name);
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QVariant currentValue() const override { return value().current; }
    void setCurrentValue(const QVariant &v) override { source_->setAccessibleValue(v.toDouble()); }
    QVariant maximumValue() const override { return value().maximum; }
    QVariant minimumValue() const override { return value().minimum; }
    QVariant minimumStepSize() const override { return value().step; }

private:
    VeskAccessibleValue value() const { return source_->accessibleValue().value_or(VeskAccessibleValue{}); }

    VeskAccessibleSource *source_;
};

QAccessibleInterface *factory(const QString &, QObject *object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto *w = static_cast<QWidget *>(object);
    if (auto *source = dynamic_cast<VeskAccessibleSource *>(w)) return new VeskAccessibleWidget(w, source);
    return nullptr;
}
} // namespace

void VeskAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void VeskAccessible::notifyStateChanged(QWidget *widget, QAccessible::State changed) {
    if (!QAccessible::isActive()) return;
    QAccessibleStateChangeEvent e(widget, changed);
    QAccessible::updateAccessibility(&e);
}

void VeskAccessible::notifyNameChanged(QWidget *widget) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent e(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&e);
}

void VeskAccessible::notifyValueChanged(QWidget *widget) {
    if (!QAccessible::isActive()) return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface || !iface->valueInterface()) {
        QAccessibleEvent e(widget, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&e);
        return;
    }
    QAccessibleValueChangeEvent e(widget, iface->valueInterface()->currentValue());
    QAccessible::updateAccessibility(&e);
}

void VeskAccessible::announce(QWidget *widget) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent e(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&e);
}
