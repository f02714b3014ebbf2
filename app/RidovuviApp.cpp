/*
 * Builds the Qt application object, sets up a file logger in the data folder, then shows one
 * window holding a text label and runs the event loop. If the folder or log setup throws, the user
 * sees the message and the program returns 1.
 */
#include "app/RidovuviApp.h"

#include "core/utils/Instance.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

int runRidovuviApp(int argc, char **argv) {
    // Must exist before any widget, including the message box in the catch block.
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ridovuvi"));

    try {
        const QString dataDir = appDataDir();
        auto log = makeFileLogger(prepareLogFile(dataDir));
        locator().registerSingleton<Logger>(log);
        log->i(QStringLiteral("runRidovuviApp: starting in ") + dataDir);
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Ridovuvi"), QString::fromUtf8(e.what()));
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Ridovuvi"));
    window.resize(1200, 600);
    window.setMinimumSize(400, 400);
    // The window takes ownership of the label, so nothing deletes it here.
    window.setCentralWidget(new QLabel(QStringLiteral("Ridovuvi"), &window));
    window.show();
    return qapp.exec();
}
