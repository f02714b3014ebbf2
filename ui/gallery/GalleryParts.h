#pragma once

#include "ui/theme/VeskColor.h"
#include "ui/widgets/core/VeskWidget.h"

#include "core/classes/BaseViewModel.h"

#include <functional>

class QVBoxLayout;
class VeskTextView;

// The gallery's "Last action" line: each control tells it what it did, so a
// person (or a test) sees that a click or a key press ran it.
VeskTextView *galleryLastActionLine();
void galleryDid(const QString &what);
std::function<void()> galleryReports(const QString &what);

// A panel drawn with the look's panel decoration, holding one gallery section.
class GalleryPanel : public VeskWidget {
    Q_OBJECT
public:
    GalleryPanel(const QString &title, QWidget *parent = nullptr);
    QVBoxLayout *body() const { return body_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *body_;
};

// One colour role: a swatch and its name.
class GallerySwatch : public VeskWidget {
    Q_OBJECT
public:
    GallerySwatch(const char *name, VeskColor::Role role, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString name_;
    VeskColor::Role role_;
};

// Boxes drawn with the chrome: the three radii, the bevel and the title bar.
class GalleryChromeSample : public VeskWidget {
    Q_OBJECT
public:
    enum class Kind { radii, titleBar, bevel };
    explicit GalleryChromeSample(Kind kind, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind kind_;
};

// A picture shown through the cover-resize image at a given box.
class GalleryCoverImage : public VeskWidget {
    Q_OBJECT
public:
    GalleryCoverImage(const QString &file, int side, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(side_, side_); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString file_;
    int side_;
};

// A white tile under a picture drawn in its own (black) colours.
class GalleryPictureTile : public VeskWidget {
    Q_OBJECT
public:
    explicit GalleryPictureTile(QWidget *picture, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The view model of the binding demo.
class GalleryCounterModel : public BaseViewModel {
    Q_OBJECT
public:
    int clicks = 0;
    void click() {
        ++clicks;
        notifyListeners();
    }
};
