#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

// A background picture at one pixel size.
struct AvatarRasterKey {
    QString assetPath;
    int pixelSize = 0;
    bool operator==(const AvatarRasterKey &) const = default;
};
size_t qHash(const AvatarRasterKey &key, size_t seed = 0);

// The wallet avatars' background pictures, rasterised once per picture and
// pixel size for the whole process, so a long list of wallets parses each
// vector picture once. Loads of one key that overlap share one render; a
// render that fails is forgotten, so a later load tries again. Nothing is
// evicted (18 pictures at a few sizes).
class AvatarRasterCache : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<QImage>)>;

    static AvatarRasterCache &instance();

    // The finished raster of the key, without starting any work.
    std::optional<QImage> done(const AvatarRasterKey &key) const;
    // Calls `done` with the raster (or none when the render failed) once it
    // is ready, on a later turn of the event loop; nothing when `receiver` is gone by then.
    void load(const AvatarRasterKey &key, QObject *receiver, Done done);

    // Renders started so far (the tests count them).
    int renderCount() const { return renders_; }
    void clear();

    // Draws the vector picture cropped to fill `size` (cover fit), centred; none when it does not parse.
    static std::optional<QImage> render(const QString &assetPath, int pixelSize);

private:
    struct Waiter {
        QPointer<QObject> receiver;
        Done done;
    };
    void finish(const AvatarRasterKey &key);

    QHash<AvatarRasterKey, QImage> finished_;
    QHash<AvatarRasterKey, QList<Waiter>> inFlight_;
    int renders_ = 0;
};
