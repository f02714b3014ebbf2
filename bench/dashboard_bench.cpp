// The dashboard with 60 cards (20 of each size): the first build of the view
// (filled, and scrolled below the fill height),
// a relayout after each move of a drag in edit mode, and a resize of the
// filled layout. One frame at 60 Hz is 16.7 ms; "cards_built" counts the card
// widgets the catalogue made during the measured part (a relayout makes none).
#include "bench/WidgetBenchMain.h"
#include "core/providers/settings/HomepageProvider.h"
#include "ui/frame/homepage/HomepageView.h"

#include <QApplication>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {
int built = 0;

class BenchCard : public QWidget {
public:
    explicit BenchCard(WidgetSize size) : size_(size) { ++built; }
    QSize sizeHint() const override {
        return QSize(200, size_ == WidgetSize::bar ? 60 : size_ == WidgetSize::half ? 150 : 300);
    }

private:
    WidgetSize size_;
};

class BenchHomepage : public HomepageProvider {
public:
    BenchHomepage(HomepageConfiguration initial, HomepageCatalog catalog)
        : HomepageProvider(std::move(initial)), catalog_(std::move(catalog)) {
        load();
    }
    HomepageCatalog catalog() const override { return catalog_; }

protected:
    QCoro::Task<HomepageConfiguration> read() override { co_return HomepageConfiguration(configuration()); }
    QCoro::Task<void> write(HomepageConfiguration) override { co_return; }

private:
    HomepageCatalog catalog_;
};

std::shared_ptr<BenchHomepage> sixtyCards() {
    HomepageCatalog catalog;
    HomepageConfiguration config;
    const WidgetSize sizes[] = {WidgetSize::bar, WidgetSize::half, WidgetSize::full};
    for (int i = 0; i < 60; ++i) {
        const WidgetSize size = sizes[i % 3];
        const QString id = QStringLiteral("card-%1").arg(i);
        catalog.insert({id, id, {size}, std::nullopt, [](WidgetSize s) -> QWidget * { return new BenchCard(s); }});
        config.widgets.append({id, std::nullopt});
    }
    auto provider = std::make_shared<BenchHomepage>(config, catalog);
    while (!provider->isLoaded()) QCoreApplication::processEvents();
    return provider;
}

struct Shown {
    std::unique_ptr<QWidget> window;
    HomepageView *view;
};

Shown show(const std::shared_ptr<BenchHomepage> &provider, QSize size) {
    Shown s;
    s.window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(s.window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    s.view = new HomepageView(provider);
    layout->addWidget(s.view);
    s.window->resize(size);
    s.window->show();
    QCoreApplication::processEvents();
    return s;
}

void BM_FirstBuild60Cards(benchmark::State &state) {
    const auto provider = sixtyCards();
    for (auto _ : state) {
        Shown s = show(provider, QSize(1600, 1000));
        state.PauseTiming();
        s.window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstBuild60Cards)->Unit(benchmark::kMillisecond);

// The same below the fill height (the program's 1200 × 600 window leaves the
// view 447 high): everything scrolls as one.
void BM_FirstBuild60CardsScrolled(benchmark::State &state) {
    const auto provider = sixtyCards();
    for (auto _ : state) {
        Shown s = show(provider, QSize(1200, 447));
        state.PauseTiming();
        s.window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstBuild60CardsScrolled)->Unit(benchmark::kMillisecond);

void BM_RelayoutAfterMoveDuringDrag(benchmark::State &state) {
    const auto provider = sixtyCards();
    Shown s = show(provider, QSize(1600, 1000));
    provider->startEdit();
    QCoreApplication::processEvents();
    const int before = built;
    int i = 0;
    for (auto _ : state) {
        // A card dragged over the next one and back, as a pointer wanders.
        const QString a = QStringLiteral("card-%1").arg((i * 7) % 60),
                      b = QStringLiteral("card-%1").arg((i * 7 + 13) % 60);
        provider->moveTo(a, b);
        QCoreApplication::sendPostedEvents();
        ++i;
    }
    state.counters["cards_built"] = built - before;
}
BENCHMARK(BM_RelayoutAfterMoveDuringDrag)->Unit(benchmark::kMillisecond);

void BM_ResizeFilledLayout(benchmark::State &state) {
    const auto provider = sixtyCards();
    Shown s = show(provider, QSize(1600, 1000));
    const int before = built;
    int i = 0;
    for (auto _ : state) {
        s.window->resize(1400 + (i % 2) * 200, 900 + (i % 3) * 50);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ++i;
    }
    state.counters["filled"] = s.view->isFilled() ? 1 : 0;
    state.counters["cards_built"] = built - before;
}
BENCHMARK(BM_ResizeFilledLayout)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
