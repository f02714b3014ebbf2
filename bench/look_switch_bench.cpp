// Switching the look with 200 widgets on screen: the new look is set on the
// application's holder and the window is laid out and repainted (the posted
// layout and paint events delivered). One frame at 60 Hz is 16.7 ms. A kit
// button has the keyboard focus, so the focus ring is drawn in every look.
#include "bench/WidgetBenchMain.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/loaders/ProgressBar.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {
int paints = 0;

// Counts the paints that reach the window's widgets.
class PaintCounter : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

QWidget *buildWindow(PaintCounter *counter) {
    auto *window = new QWidget;
    window->setAutoFillBackground(true);
    auto *grid = new QGridLayout(window);
    for (int i = 0; i < 200; ++i) {
        QWidget *w = nullptr;
        switch (i % 10) {
        case 0:
        case 1:
        case 2: w = VeskText::primary13(QStringLiteral("Block %1").arg(i)); break;
        case 3: w = VeskText::secondary12(QStringLiteral("12 transactions")); break;
        case 4: w = VeskText::primary20(QStringLiteral("0.0421,0000 BTC")); break;
        case 5: w = VeskSvg::icon(VeskSvgAsset(i % VeskSvgAssets::kCount)); break;
        case 6: w = VeskSvg::icon(VeskSvgAsset::iconSuccess); break;
        case 7: w = new ProgressBar(i, 200); break;
        case 8: w = new QLabel(QStringLiteral("stock label")); break;
        case 9: w = new QPushButton(QStringLiteral("stock button")); break;
        }
        w->installEventFilter(counter);
        grid->addWidget(w, i / 10, i % 10);
    }
    auto *focused = new VeskButton(QStringLiteral("Send"), VeskButton::sync([] {}));
    auto *next = new VeskButton(QStringLiteral("Cancel"), VeskButton::sync([] {}));
    grid->addWidget(focused, 20, 0);
    grid->addWidget(next, 20, 1);
    window->resize(1600, 900);
    window->show();
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    // Reached with Tab, as a keyboard user does: the ring shows.
    focused->setFocus(Qt::TabFocusReason);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focused, &tab);
    QCoreApplication::processEvents();
    return window;
}

void BM_LookSwitch200Widgets(benchmark::State &state) {
    PaintCounter counter;
    QWidget *window = buildWindow(&counter);
    QCoreApplication::processEvents();
    std::vector<VeskThemeData> looks;
    const QColor orange(0xF7, 0x93, 0x1E);
    for (const auto &b : veskThemeBundles()) {
        looks.push_back(VeskThemeData::lightTheme(orange, VeskFontValues::inter, b.style));
        looks.push_back(VeskThemeData::darkTheme(orange, VeskFontValues::ibmMono, b.style));
    }
    size_t next = 0;
    paints = 0;
    for (auto _ : state) {
        VeskTheme::application().setData(looks[next++ % looks.size()]);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    state.counters["paints_per_switch"] = double(paints) / double(state.iterations());
    state.counters["focus_ring_shown"] = VeskFocusRing::current() ? 1 : 0;
    delete window;
}
BENCHMARK(BM_LookSwitch200Widgets)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
