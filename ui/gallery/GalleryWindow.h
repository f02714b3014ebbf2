#pragma once

#include <QWidget>

class QComboBox;

// The kit gallery: every component in one window, in the current look. The
// look picker switches the look of the running window in place.
class GalleryWindow : public QWidget {
    Q_OBJECT
public:
    // `withPicker` adds the look picker (left out of screenshots).
    GalleryWindow(const QString &pictureFile, bool withPicker, QWidget *parent = nullptr);

    // Every look and palette: (file stem, light?) pairs such as ("yssel-dark", false).
    struct LookEntry {
        QString name;
        int bundle;
        bool light;
    };
    static QList<LookEntry> looks();
    static void apply(const LookEntry &look);

private:
    QComboBox *picker_ = nullptr;
};
