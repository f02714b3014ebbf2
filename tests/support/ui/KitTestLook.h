#pragma once

#include "core/models/LookEnums.h"
#include "ui/theme/VeskTheme.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <string>

// Switches the application's look for one test and restores it afterwards.
class KitTestLook {
public:
    explicit KitTestLook(VeskThemeStyle style, bool light = true) : saved_(VeskTheme::application().data()) {
        const QColor orange = veskArgb(0xFFF7931E);
        VeskTheme::application().setData(light ? VeskThemeData::lightTheme(orange, VeskFontValues::inter, style)
                                               : VeskThemeData::darkTheme(orange, VeskFontValues::inter, style));
    }
    ~KitTestLook() { VeskTheme::application().setData(saved_); }
    KitTestLook(const KitTestLook &) = delete;
    KitTestLook &operator=(const KitTestLook &) = delete;

private:
    VeskThemeData saved_;
};

// A test that sets the application's look and text scale as it goes: both
// are as they were again when it ends.
class KitLookAndScaleKept {
public:
    KitLookAndScaleKept() : look_(VeskTheme::application().data()), scale_(VeskTheme::application().textScale()) {}
    ~KitLookAndScaleKept() {
        VeskTheme::application().setData(look_);
        VeskTheme::application().setTextScale(scale_);
    }
    KitLookAndScaleKept(const KitLookAndScaleKept &) = delete;
    KitLookAndScaleKept &operator=(const KitLookAndScaleKept &) = delete;

private:
    VeskThemeData look_;
    qreal scale_;
};

// Runs `check(where)` in each of the four styles (light) at 100 % and 200 %
// text, with that look and size set; `where` names them for the failures.
// The look and size are as they were again afterwards.
template <class Check>
void inEveryLookAtBothSizes(Check &&check) {
    KitLookAndScaleKept kept;
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2, VeskThemeStyle::yssel, VeskThemeStyle::win95})
        for (const qreal scale : {1.0, 2.0}) {
            const std::string where = toName(style).toStdString() + " at " + std::to_string(int(scale * 100)) + " %";
            KitTestLook look(style);
            VeskTheme::application().setTextScale(scale);
            check(where);
        }
}

// Deletes what deleteLater() queued (processEvents alone leaves it).
inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A shown top-level window of a fixed size to put widgets in.
inline QWidget *testWindow(int w = 800, int h = 600) {
    auto *window = new QWidget;
    window->resize(w, h);
    window->show();
    return window;
}

// How high a widget's drawing is: its painted pixels, the widget alone on
// nothing.
inline int drawnHeight(QWidget *w) {
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    return bottom - top + 1;
}
