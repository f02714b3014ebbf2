#pragma once

// The main of a benchmark program that makes widgets: offscreen unless a
// platform is named, the benchmarks run inside the application's life.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

template <class App = QApplication>
int runWidgetBenchmarks(int argc, char **argv, const std::function<void()> &prepare = {},
                        const std::function<void()> &finish = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    if (prepare) prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish) finish();
    return 0;
}
