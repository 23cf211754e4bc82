/*
 * Checks that DiskCache appends blocks to a scratch file and returns them by the position that
 * saveBytes() gave. Further tests cover positions outside the file, its permissions and removal,
 * and the fresh start at position 0 once the file is gone.
 */
#include "model/DiskCache.h"

#include "model/Errors.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using spotrix::IoError;
using spotrix::Tools::DiskCache;

TEST(DiskCache, BlocksComeBackFromTheirPositions)
{
    DiskCache cache;
    const qint64 first = cache.saveBytes("mkvla");
    const qint64 second = cache.saveBytes("");
    const qint64 third = cache.saveBytes(QByteArray(5000, 'q'));
    EXPECT_EQ(first, 0);
    // Each block takes one byte more than its length: 5 + 1 = 6, then 0 + 1 gives 7, and 7 + 5001
    // gives the size 5008.
    EXPECT_EQ(second, 6);
    EXPECT_EQ(third, 7);
    EXPECT_EQ(cache.getSize(), 5008);
    EXPECT_EQ(cache.loadBytes(third), QByteArray(5000, 'q'));
    EXPECT_EQ(cache.loadBytes(first), "mkvla");
    EXPECT_EQ(cache.loadBytes(second), "");
    // A position inside a block yields the rest of that block.
    EXPECT_EQ(cache.loadBytes(2), "vla");
}

TEST(DiskCache, PositionsOutsideTheFileAreReadErrors)
{
    DiskCache cache;
    cache.saveBytes("abc");
    // "abc" fills positions 0 to 3, so 4 is the first one outside.
    EXPECT_THROW((void)cache.loadBytes(4), IoError);
    EXPECT_THROW((void)cache.loadBytes(-1), IoError);
}

TEST(DiskCache, ScratchFileIsPrivateAndGoesWithTheStore)
{
    QString path;
    {
        DiskCache cache;
        path = cache.fileName();
        cache.saveBytes("x");
        ASSERT_TRUE(QFile::exists(path));
        const QFileDevice::Permissions p = QFileInfo(path).permissions();
        EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
        EXPECT_TRUE(cache.clear());
        // clear() reports success but keeps the block readable; the file goes when the cache does.
        EXPECT_EQ(cache.loadBytes(0), "x");
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(DiskCache, DeletedOrVanishedFileStartsAnew)
{
    DiskCache cache;
    cache.saveBytes("abc");
    const QString old = cache.fileName();
    EXPECT_TRUE(cache.deleteFile());
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_EQ(cache.getSize(), 0);
    EXPECT_EQ(cache.saveBytes("de"), 0);
    // Removed without the cache knowing. The next save must notice and return 0, not 3, the
    // position after "de".
    QFile::remove(cache.fileName());
    EXPECT_EQ(cache.saveBytes("fg"), 0);
    EXPECT_EQ(cache.loadBytes(0), "fg");
}
