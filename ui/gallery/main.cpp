// The kit gallery. Without arguments it opens a window with every component
// and a look picker; with --screenshots DIR it writes one PNG per look and
// palette into DIR and exits (headless with QT_QPA_PLATFORM=offscreen).
#include "core/models/BitcoinUnit.h"
#include "core/utils/Async.h"
#include "ui/gallery/GalleryWindow.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskColumn.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/feedback/VeskSnackBar.h"
#include "ui/widgets/feedback/VeskToast.h"
#include "ui/widgets/feedback/VeskTooltip.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

namespace {
constexpr int kShotWidth = 1720;
constexpr int kDialogShotHeight = 900;

// A stand-in photo for the cover-resize image.
QString makePicture(const QString &dir) {
    // The size is repeated in the caption of the gallery's image section.
    QImage img(1600, 900, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 1600, 900);
    g.setColorAt(0, QColor(0x0D, 0x7F, 0xFF));
    g.setColorAt(0.5, QColor(0xF7, 0x93, 0x1E));
    g.setColorAt(1, QColor(0x2A, 0xB5, 0x17));
    p.fillRect(img.rect(), g);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // The circle spans x 500 to 1100. A centred square cut from the picture spans x 350 to 1250,
    // so the circle stays whole in a square box, and a stretched picture would show as an oval.
    p.drawEllipse(QPointF(800, 450), 300, 300);
    // Painting has to end before the image is written out.
    p.end();
    const QString file = dir + QStringLiteral("/picture.png");
    img.save(file);
    return file;
}

// Runs the event loop for `ms` of real time, so overlays animate in.
void settle(int ms) {
    // A nested loop holds up the caller while timers, animations and repaints go on; a plain sleep
    // would stop them too.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window with its overlays in use: two toasts, the snackbar and a tooltip.
void showOverlays(QWidget *window) {
    showVeskToast(window, QStringLiteral("Copied to clipboard"));
    showVeskToast(window, QStringLiteral("Update failed: connection refused"), VeskToastVariant::destructive);
    showSnackBar(window, QStringLiteral("Could not copy: clipboard is locked"));
    // No pointer moves during a shot, so the hover is started by hand. If the target or its
    // tooltip is not found, the shot goes on without one.
    if (auto *target = window->findChild<QWidget *>(QStringLiteral("galleryTooltipTarget")))
        if (auto *tip = target->findChild<VeskTooltip *>()) tip->hoverEnter();
    // Gives the overlays time to reach their places before the caller grabs the window.
    settle(700);
}

// Waits for the dialog and drops its result, which gives detach() a task without a value. The task
// is taken by value so that the coroutine's own frame holds it while the dialog is open.
QCoro::Task<void> untilClosed(QCoro::Task<QVariant> dialog) { co_await std::move(dialog); }

// A dialog over the window, with a dropdown of the form opened.
void showDialog(QWidget *window) {
    VeskDialogAction action;
    action.label = QStringLiteral("Place bid");
    action.onPressed = VeskButton::sync([] {});
    // Detached rather than awaited: the dialog ends only when it is closed, and this function has
    // to go on to open the dropdown and return for the shot.
    detach(untilClosed(VeskDialogs::widgetDialog(
        window, QStringLiteral("Bid on asset"),
        [] {
            VeskTextFieldOptions amount;
            amount.label = QStringLiteral("Amount");
            amount.hintText = QStringLiteral("0.00");
            amount.type = TextFieldType::bitcoin;
            QList<VeskDropdownItem<BitcoinUnit>> units{{QStringLiteral("BTC"), BitcoinUnit::btc},
                                                       {QStringLiteral("Sats"), BitcoinUnit::sats}};
            auto *unit = new VeskDropdownButton<BitcoinUnit>(units, BitcoinUnit::btc, [](BitcoinUnit) {});
            unit->setObjectName(QStringLiteral("galleryDialogDropdown"));
            VeskFlexOptions o;
            o.spacing = 12;
            o.cross = VeskCrossAlign::start;
            o.mainAxisMin = true;
            return new VeskColumn({new VeskTextField(amount), unit}, o);
        },
        action, 460, QStringLiteral("Bids are final once the auction ends."))));
    // The event loop has to run first, so that the dialog's route and its form are there to be
    // searched.
    settle(50);
    for (VeskDialogRoute *route : VeskDialogRoute::openIn(window))
        if (auto *dropdown = route->findChild<VeskDropdownBase *>(QStringLiteral("galleryDialogDropdown")))
            dropdown->open();
    // Lets the opened dropdown menu appear before the shot.
    settle(50);
}

// Returns the exit code of the program: 0 when all shots are written, 1 at the first failure, with
// the files written so far left in place. Each path is printed once its file is saved.
int writeScreenshots(const QString &outDir, const QString &picture) {
    if (!QDir().mkpath(outDir) || !QDir().mkpath(outDir + QStringLiteral("/dialog"))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    for (const auto &look : GalleryWindow::looks()) {
        // A fresh window per look, so no overlay of the previous one remains.
        GalleryWindow::apply(look);
        GalleryWindow window(picture, false);
        // Lets show() run the layout and painting without a window appearing on a screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        // The height of 400 is provisional. The window first needs a layout at the full width,
        // since wrapped text makes the height depend on it.
        window.resize(kShotWidth, 400);
        window.show();
        QCoreApplication::processEvents();
        // heightForWidth() is negative when the layout has no such dependence; the size hint then
        // gives the height.
        window.resize(kShotWidth, window.heightForWidth(kShotWidth) > 0 ? window.heightForWidth(kShotWidth)
                                                                        : window.sizeHint().height());
        // Lets the new size take effect before the overlays are placed over the window.
        QCoreApplication::processEvents();
        showOverlays(&window);
        const QString file = outDir + QLatin1Char('/') + look.name + QStringLiteral(".png");
        if (!window.grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));

        // The dialog shot: a window of a usual height with the gallery scrolling
        // in it, as a dialog sits over a page.
        QWidget host;
        host.setAttribute(Qt::WA_DontShowOnScreen);
        auto *scroll = new VeskScrollArea(&host);
        // A second gallery, apart from the one in the first shot, so the toasts and snackbar shown
        // there do not appear behind the dialog.
        scroll->setContent(new GalleryWindow(picture, false));
        auto *hostLayout = new QVBoxLayout(&host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        hostLayout->setSizeConstraint(QLayout::SetNoConstraint);
        hostLayout->addWidget(scroll);
        host.resize(kShotWidth, kDialogShotHeight);
        host.show();
        QCoreApplication::processEvents();
        showDialog(&host);
        const QString dialogFile = outDir + QStringLiteral("/dialog/") + look.name + QStringLiteral(".png");
        if (!host.grab().save(dialogFile)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dialogFile));
            return 1;
        }
        std::printf("%s\n", qPrintable(dialogFile));
        // The routes are closed while host still exists, and events run once more, so the detached
        // wait can finish before host is destroyed at the end of this pass.
        for (VeskDialogRoute *route : VeskDialogRoute::openIn(&host)) route->close();
        QCoreApplication::processEvents();
    }
    return 0;
}
} // namespace

// Sets up the application, then either writes the shots and returns or opens the window and runs
// the event loop. The order of the locals matters: they are destroyed in reverse, so the window
// goes before the picture's directory, and both go before the application.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vesk_gallery"));
    // A fixed style keeps the platform's native one from changing how the plain Qt widgets look.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption shots(QStringLiteral("screenshots"), QStringLiteral("Write one PNG per look into <dir>."),
                             QStringLiteral("dir"));
    parser.addOption(shots);
    // Ends the program itself on --help or on an unknown option, so nothing below runs then.
    parser.process(app);

    VeskTheme::application(); // loads the fonts and applies the look to the application
    // Deletes its directory when main() returns, so the picture is there for as long as the window
    // may read it.
    QTemporaryDir tmp;
    const QString picture = makePicture(tmp.path());
    if (parser.isSet(shots)) return writeScreenshots(parser.value(shots), picture);

    VeskScrollArea scroll;
    // The window opens 1200 wide, and three columns may need more than that.
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll.setContent(new GalleryWindow(picture, true));
    scroll.resize(1200, 900);
    scroll.setWindowTitle(QStringLiteral("Vesk kit gallery"));
    scroll.show();
    return app.exec();
}
