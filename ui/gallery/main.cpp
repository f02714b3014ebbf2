// The kit gallery. Without arguments it opens a window with every component
// and a look picker; with --screenshots DIR it writes one PNG per look and
// palette into DIR and exits (headless with QT_QPA_PLATFORM=offscreen).
#include "ui/gallery/GalleryWindow.h"
#include "ui/theme/VeskTheme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// A stand-in photo for the cover-resize image.
QString makePicture(const QString &dir) {
    QImage img(1600, 900, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 1600, 900);
    g.setColorAt(0, QColor(0x0D, 0x7F, 0xFF));
    g.setColorAt(0.5, QColor(0xF7, 0x93, 0x1E));
    g.setColorAt(1, QColor(0x2A, 0xB5, 0x17));
    p.fillRect(img.rect(), g);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(800, 450), 300, 300);
    p.end();
    const QString file = dir + QStringLiteral("/picture.png");
    img.save(file);
    return file;
}

int writeScreenshots(const QString &outDir, const QString &picture) {
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    GalleryWindow window(picture, false);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    for (const auto &look : GalleryWindow::looks()) {
        GalleryWindow::apply(look);
        QCoreApplication::processEvents();
        window.resize(1180, window.heightForWidth(1180) > 0 ? window.heightForWidth(1180)
                                                            : window.sizeHint().height());
        QCoreApplication::processEvents();
        const QString file = outDir + QLatin1Char('/') + look.name + QStringLiteral(".png");
        if (!window.grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vesk_gallery"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption shots(QStringLiteral("screenshots"), QStringLiteral("Write one PNG per look into <dir>."),
                             QStringLiteral("dir"));
    parser.addOption(shots);
    parser.process(app);

    VeskTheme::application(); // loads the fonts and applies the look to the application
    QTemporaryDir tmp;
    const QString picture = makePicture(tmp.path());
    if (parser.isSet(shots)) return writeScreenshots(parser.value(shots), picture);

    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    scroll.setWidget(new GalleryWindow(picture, true));
    scroll.resize(1200, 900);
    scroll.setWindowTitle(QStringLiteral("Vesk kit gallery"));
    scroll.show();
    return app.exec();
}
