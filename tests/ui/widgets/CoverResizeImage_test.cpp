/*
 * Checks the size at which an image is decoded to cover a box, and that decoded images are cached
 * once per file and target size. The size rule is tested on plain numbers, the cache on a real
 * image written to a temporary folder.
 */
#include "ui/widgets/components/CoverResizeImage.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
TEST(CoverResizeImageTest, DecodeSizeCoversTheBoxWithoutEnlarging) {
    struct Case {
        int w, h, tw, th, ew, eh;
    };
    const Case cases[] = {
        {4000, 3000, 40, 40, 54, 40}, // 40/3000 > 40/4000; ceil(53.33) = 54
        {30, 30, 40, 40, 30, 30},     // never enlarged
        {3000, 4000, 40, 40, 40, 54}, {100, 100, 100, 100, 100, 100},
        {1000, 10, 20, 20, 1000, 10}, // the height would need enlarging: kept as is
        {1920, 1080, 20, 20, 36, 20},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CoverResizeImage::targetSize(c.w, c.h, c.tw, c.th), QSize(c.ew, c.eh)) << c.w << "x" << c.h;
}

TEST(CoverResizeImageTest, OneCacheEntryPerFileAndTargetSize) {
    QTemporaryDir dir;
    const QString file = dir.filePath("photo.png");
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(file));
    // The cache is shared by the whole process, so it is emptied first to make the counts below
    // exact.
    CoverResizeImage::clearCache();

    const CoverResizeImage a(file, 40, 40), b(file, 40, 40), c(file, 80, 80);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(a.key(), b.key());
    EXPECT_FALSE(a.key() == c.key());
    EXPECT_EQ(a.image().size(), QSize(54, 40));
    EXPECT_EQ(b.image().size(), QSize(54, 40));
    EXPECT_EQ(CoverResizeImage::cacheSize(), 1);
    // 400 * 80 / 300 = 106.7, rounded up to 107.
    EXPECT_EQ(c.image().size(), QSize(107, 80));
    EXPECT_EQ(CoverResizeImage::cacheSize(), 2);
    EXPECT_TRUE(CoverResizeImage(dir.filePath("missing.png"), 20, 20).image().isNull());
}
} // namespace
