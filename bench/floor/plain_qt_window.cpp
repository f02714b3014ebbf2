// The floor of the start-up benchmarks: the plainest Qt Widgets program, one
// 1200 × 600 window painted once, linked to Qt alone so that its start pays
// only Qt's own loading. It prints the moments of its main() and of its first
// paint on the system's monotonic clock, in ms:
//   main 123.456
//   painted 234.567
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

class PlainWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override {
        if (painted_) return;
        painted_ = true;
        std::printf("painted %.3f\n", monotonicMs());
        std::fflush(stdout);
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char **argv) {
    std::printf("main %.3f\n", monotonicMs());
    std::fflush(stdout);
    QApplication app(argc, argv);
    PlainWindow window;
    window.resize(1200, 600);
    window.show();
    return app.exec();
}
