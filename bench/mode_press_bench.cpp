// The Mode press as the window's look holder answers it, on settings files in
// a folder of their own: "theme" is written (on the background pool), then
// the look is loaded from both stores and drawn on a window of 200 widgets,
// laid out and repainted. One frame at 60 Hz is 16.7 ms.
#include "bench/WidgetBenchMain.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/settings/KeyValueStore.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "ui/shell/VeskAppState.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskText.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QWidget *buildWindow() {
    auto *window = new QWidget;
    window->setAutoFillBackground(true);
    auto *grid = new QGridLayout(window);
    for (int i = 0; i < 200; ++i)
        grid->addWidget(VeskText::primary13(QStringLiteral("Block %1").arg(i)), i / 10, i % 10);
    window->resize(1600, 900);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

void BM_ModePressStoresThenLoadsTheLook(benchmark::State &state) {
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("app"));
    QDir(folder.path()).mkpath(QStringLiteral("sibling"));
    locator().reset();
    locator().registerSingleton<ClientSettings>(
        std::make_shared<ClientSettings>(KeyValueStore::create(folder.filePath(QStringLiteral("app"))), nullptr));
    locator().registerSingleton<DorvaneClientSettings>(std::make_shared<DorvaneClientSettings>(
        KeyValueStore::create(folder.filePath(QStringLiteral("sibling"))), nullptr));
    QWidget *window = buildWindow();
    VeskAppState look(QColor(0x0D, 0x7F, 0xFF), &VeskTheme::application());
    while (!look.isLoaded()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    bool light = false;
    for (auto _ : state) {
        light = !light;
        awaitTask(look.chooseTheme(light ? VeskThemeValues::light : VeskThemeValues::dark));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    delete window;
    locator().reset();
}
BENCHMARK(BM_ModePressStoresThenLoadsTheLook)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
