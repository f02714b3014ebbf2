// The messaging page's result box showing a long ciphertext: one run of
// 100,000 characters without a space. Measured: setting the text and drawing
// the window (layout and paint), and a repaint of the same text, as a window
// moved over it or a focus change causes. One frame at 60 Hz is 16.7 ms; the
// step counters give the mean, p99 and slowest of 200 settings.
#include "bench/StepTimes.h"
#include "bench/WidgetBenchMain.h"
#include "ui/pages/messaging/MessageResultBox.h"

#include <QApplication>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
QString ciphertext(int n, QChar c) { return QString(n, c); }

std::unique_ptr<QWidget> window(MessageResultBox **box) {
    auto w = std::make_unique<QWidget>();
    *box = new MessageResultBox;
    (new QVBoxLayout(w.get()))->addWidget(*box);
    w->resize(900, 700);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

void BM_MessageResultSetLongCiphertext(benchmark::State &state) {
    MessageResultBox *box = nullptr;
    const auto w = window(&box);
    const QString texts[] = {ciphertext(100000, QLatin1Char('a')), ciphertext(100000, QLatin1Char('b'))};
    int next = 0;
    StepTimes steps;
    for (auto _ : state) {
        steps.start();
        box->setText(texts[next++ % 2]);
        QCoreApplication::sendPostedEvents();
        box->repaint();
        steps.stop();
    }
    steps.report(state);
}
BENCHMARK(BM_MessageResultSetLongCiphertext)->Iterations(StepTimes::kMinSteps)->Unit(benchmark::kMillisecond);

void BM_MessageResultRepaintLongCiphertext(benchmark::State &state) {
    MessageResultBox *box = nullptr;
    const auto w = window(&box);
    box->setText(ciphertext(100000, QLatin1Char('a')));
    QCoreApplication::sendPostedEvents();
    box->repaint();
    for (auto _ : state) box->repaint();
}
BENCHMARK(BM_MessageResultRepaintLongCiphertext)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
