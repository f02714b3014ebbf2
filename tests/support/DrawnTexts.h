/*
 * Records the texts of one widget by rendering it onto a paint device without pixels. of() sizes
 * the device like the widget and renders; the painter then asks metric() for the geometry and
 * sends its drawing to the engine, where drawTextItem stores texts and the other drawing calls do
 * nothing.
 */
#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <QWidget>

#include <vector>

// The texts a widget draws, as it draws them, with where each one's baseline
// starts in the widget's own coordinates and the font it is drawn in: the
// widget is painted alone onto a device that records its texts and draws
// nothing.
class DrawnTexts : public QPaintDevice {
public:
    struct Text {
        QString text;
        QPointF at;
        QFont font;
    };

    explicit DrawnTexts(QSize size) : size_(size) {}
    static std::vector<Text> of(QWidget *w) {
        DrawnTexts device(w->size());
        // The empty flags leave out DrawChildren, so texts of child widgets are not recorded.
        w->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
        return device.engine_.drawn;
    }
    QPaintEngine *paintEngine() const override { return &engine_; }
    const std::vector<Text> &drawn() const { return engine_.drawn; }
    QStringList texts() const {
        QStringList out;
        for (const Text &t : engine_.drawn) out << t.text;
        return out;
    }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        // At 96 dots per inch a pixel is 25.4/96 mm wide, so a width of 960 gives 254.
        default: return size_.width() * 254 / 960;
        }
    }

private:
    struct Engine : QPaintEngine {
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        // Both overloads are overridden because the base class implements each through the other.
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override {
            // Maps the position through the painter's transform: after a translation by (30, 5), a
            // text drawn at (2, 10) is recorded at (32, 15).
            drawn.push_back({item.text(), painter()->combinedTransform().map(p), item.font()});
        }
        Type type() const override { return QPaintEngine::User; }
        std::vector<Text> drawn;
    };
    QSize size_;
    // Mutable because paintEngine() is const but must return a non-const pointer.
    mutable Engine engine_;
};
