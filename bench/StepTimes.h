#pragma once

// Times of single steps a person waits on (a keystroke, a page turn, a text
// set and drawn) against one 60 Hz frame, 16.7 ms: the mean, the 99th
// percentile and the slowest step become the benchmark's counters
// step_mean_ms, step_p99_ms and step_worst_ms, which bench/summary reads.
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

class StepTimes {
public:
    static constexpr double kFrameMs = 1000.0 / 60.0;
    // The fewest steps whose slowest one says something.
    static constexpr int kMinSteps = 200;

    void start() { clock_.start(); }
    // Ends the step started last; answers its time in ms.
    double stop() {
        const double ms = double(clock_.nsecsElapsed()) / 1e6;
        ms_.push_back(ms);
        return ms;
    }
    void add(double ms) { ms_.push_back(ms); }
    std::size_t size() const { return ms_.size(); }

    double mean() const { return ms_.empty() ? 0 : std::accumulate(ms_.begin(), ms_.end(), 0.0) / double(ms_.size()); }
    double percentile(double p) const {
        if (ms_.empty()) return 0;
        std::vector<double> sorted = ms_;
        std::sort(sorted.begin(), sorted.end());
        const auto at = std::size_t(std::min<double>(double(sorted.size() - 1), p / 100.0 * double(sorted.size())));
        return sorted[at];
    }
    double worst() const { return ms_.empty() ? 0 : *std::max_element(ms_.begin(), ms_.end()); }

    void report(benchmark::State &state) const {
        state.counters["steps"] = double(ms_.size());
        state.counters["step_mean_ms"] = mean();
        state.counters["step_p99_ms"] = percentile(99);
        state.counters["step_worst_ms"] = worst();
        if (ms_.size() < std::size_t(kMinSteps)) state.SkipWithError("fewer steps than the frame goal needs");
    }

private:
    QElapsedTimer clock_;
    std::vector<double> ms_;
};
