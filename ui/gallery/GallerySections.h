#pragma once

#include <QString>
#include <functional>
#include <vector>

class QVBoxLayout;

// One section of the kit gallery: a titled panel in the left or right column
// whose body `fill` adds the components it shows.
struct GallerySection {
    QString title;
    int column; // 0 to 2, left to right
    std::function<void(QVBoxLayout *body)> fill;
};

// Every section, in the order shown. `pictureFile` is a photo the image
// section shows through the cover-resize image.
std::vector<GallerySection> gallerySections(const QString &pictureFile);
