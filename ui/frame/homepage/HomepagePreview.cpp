/*
 * Switches a view and its descendants between usable and display-only, and builds display-only
 * cards from their catalogue entry.
 */
#include "ui/frame/homepage/HomepagePreview.h"

#include <QWidget>

void makeInert(QWidget *view, bool inert) {
    view->setAttribute(Qt::WA_TransparentForMouseEvents, inert);
    // A card's own Tab stops are restored when it leaves edit mode.
    const auto remember = [inert](QWidget *w) {
        if (inert) {
            // The policy is saved once: a second inert call would otherwise store NoFocus over it,
            // and the Tab stop could not be restored.
            if (!w->property("homepageFocusPolicy").isValid())
                w->setProperty("homepageFocusPolicy", int(w->focusPolicy()));
            w->setFocusPolicy(Qt::NoFocus);
        } else if (const QVariant saved = w->property("homepageFocusPolicy"); saved.isValid()) {
            w->setFocusPolicy(Qt::FocusPolicy(saved.toInt()));
            // Setting an invalid value removes the property, so the next inert call saves afresh.
            w->setProperty("homepageFocusPolicy", QVariant());
        }
    };
    remember(view);
    // Covers the descendants present now; children added later keep their own focus policy.
    for (QWidget *child : view->findChildren<QWidget *>()) remember(child);
}

QWidget *homepagePreview(const HomepageWidgetInfo &info, WidgetSize size) {
    QWidget *view = info.builder ? info.builder(size) : nullptr;
    if (!view) view = new QWidget;
    makeInert(view);
    return view;
}

QString widgetSizeLabel(WidgetSize size) {
    switch (size) {
    case WidgetSize::bar: return QStringLiteral("Bar");
    case WidgetSize::half: return QStringLiteral("Half Width");
    case WidgetSize::full: return QStringLiteral("Full Width");
    }
    return QString();
}
