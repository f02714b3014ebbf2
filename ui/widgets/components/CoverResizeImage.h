#pragma once

#include <QHashFunctions>
#include <QImage>
#include <QSize>
#include <QString>

class QPainter;
class QRectF;

// The cache key of a cover-resize image: the file and the box it covers.
struct CoverResizeImageKey {
    QString fileKey;
    int targetWidth = 0;
    int targetHeight = 0;
    bool operator==(const CoverResizeImageKey &) const = default;
};
size_t qHash(const CoverResizeImageKey &key, size_t seed = 0);

// A picture file shown small and cropped to fill its box: decoded at the
// smallest size that still covers the target box (never larger than the
// file), and cached per target size, so a large photo in a 20 px avatar costs
// a 20 px decode.
class CoverResizeImage {
public:
    CoverResizeImage(QString file, int targetWidth, int targetHeight);

    const QString &file() const { return file_; }
    int targetWidth() const { return targetWidth_; }
    int targetHeight() const { return targetHeight_; }
    CoverResizeImageKey key() const;
    bool operator==(const CoverResizeImage &) const = default;

    // The decode size for a picture of width × height covering the target box.
    static QSize targetSize(int width, int height, int targetWidth, int targetHeight);

    // The decoded picture, from the cache when this key was decoded before;
    // a null image when the file cannot be read.
    QImage image() const;
    static void clearCache();
    static int cacheSize();

    // Draws `image` cropped to fill `box` (cover fit), centred.
    static void paintCover(QPainter &painter, const QRectF &box, const QImage &image);

private:
    QImage decode() const;

    QString file_;
    int targetWidth_;
    int targetHeight_;
};
size_t qHash(const CoverResizeImage &image, size_t seed = 0);
