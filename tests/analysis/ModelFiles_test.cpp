// The model-file readers: what is written reads back whole, and damaged or foreign bytes are
// refused as format errors.

#include "analysis/ModelFiles.h"

#include "analysis/ModelTables.h"
#include "analysis/phmm/ProfileHMMException.h"
#include "model/Errors.h"
#include "model/ObjectStream.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <bit>
#include <random>

using namespace spotrix;

namespace {

// Passing no directory selects the shipped model files.
QByteArray shippedBytes(const QString& name)
{
    return models::modelFileBytes(std::nullopt, name);
}

// Each row of 26 numbers runs from A to Z. The background is 2 A, 1 C and 1 G, which adds up to
// the aacount of 4. The count rows are 3 A and 1 C, then 2 C and 2 G, so both positions describe
// four sequences.
const char* const SmallMatrixTable =
    "# a 2-residue matrix\n"
    "xdim\t2\ncpos\t0\ncutoff\t-10\nuppercut\t-5\nfn\t0.1\naacount\t4\n"
    "aafrequency\t2\t0\t1\t0\t0\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
    "count\t0\t3\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
    "count\t1\t0\t0\t2\t0\t0\t0\t2\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";

} // namespace

TEST(ModelFiles, WeightMatrixReadsBackFieldByField)
{
    const sigpep::SearchMatrix m = models::parseSearchMatrixTable(SmallMatrixTable);
    const sigpep::SearchMatrix back = models::readSearchMatrix(models::writeSearchMatrix(m));
    const auto& a = m.stored();
    const auto& b = back.stored();
    EXPECT_EQ(b.xdim, 2);
    EXPECT_EQ(b.cpos, 0);
    EXPECT_EQ(b.cutoff, -10);
    // The table has no entry for the raw cutoff; it takes the value of the cutoff.
    EXPECT_EQ(b.rawcutoff, -10);
    EXPECT_EQ(b.fn, 0.1);
    EXPECT_EQ(b.aafrequency, a.aafrequency);
    EXPECT_EQ(b.matrix, a.matrix);
    ASSERT_TRUE(b.logprobmatrix.has_value());
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 26; ++j)
            EXPECT_EQ(std::bit_cast<std::uint64_t>((*b.logprobmatrix)[i][j]),
                      std::bit_cast<std::uint64_t>((*a.logprobmatrix)[i][j]));
    // count 0 or background 0 score minus infinity, others the log-odds
    EXPECT_EQ((*b.logprobmatrix)[0][1], -std::numeric_limits<double>::infinity());
    // A has a background of 2 but was not seen at position 1, so a zero count alone is enough for
    // minus infinity.
    EXPECT_EQ((*b.logprobmatrix)[1][0], -std::numeric_limits<double>::infinity());
    // Three of four sequences have A here and A is 2 of the 4 background letters, so the ratio is
    // 0.6 / 8 = 0.075.
    EXPECT_EQ((*b.logprobmatrix)[0][0], std::log(3 * 0.05 * 4 / (2.0 * 4)));
    EXPECT_EQ(models::writeSearchMatrix(back), models::writeSearchMatrix(m));
}

// Equality of the bytes is stricter than equality of fields: the reader has to keep everything the
// file holds and the writer has to encode it in the same way.
TEST(ModelFiles, HelixModelReadsBackByteForByte)
{
    const QByteArray bytes = shippedBytes(models::HelixFile);
    EXPECT_EQ(models::writeTMHSearch(models::readTMHSearch(bytes)), bytes);
    for (const QString& name : {models::GramPositiveFile, models::GramNegativeFile, models::EukaryaFile}) {
        const QByteArray m = shippedBytes(name);
        EXPECT_EQ(models::writeSearchMatrix(models::readSearchMatrix(m)), m) << name.toStdString();
    }
}

TEST(ModelFiles, EveryTruncationIsAFormatError)
{
    for (const QString& name : {models::GramNegativeFile, models::HelixFile}) {
        const QByteArray bytes = shippedBytes(name);
        const bool helix = name == models::HelixFile;
        // Tries each cut within the first 64 bytes and then one in every 97, so that the start is
        // covered closely without parsing the file once per byte. The full length is left out,
        // since that must read well.
        for (qsizetype n = 0; n < bytes.size(); n += (n < 64 ? 1 : 97)) {
            const QByteArray cut = bytes.left(n);
            if (helix)
                EXPECT_THROW((void)models::readTMHSearch(cut), FormatError) << n;
            else
                EXPECT_THROW((void)models::readSearchMatrix(cut), FormatError) << n;
        }
        QByteArray longer = bytes;
        // One extra byte after a complete model is refused too, so a reader has to check that it
        // has used up its input.
        longer.append('\0');
        if (helix)
            EXPECT_THROW((void)models::readTMHSearch(longer), FormatError);
        else
            EXPECT_THROW((void)models::readSearchMatrix(longer), FormatError);
    }
}

TEST(ModelFiles, ForeignObjectsAreRefused)
{
    // These files are intact and readable by the other reader, so the refusal has to come from the
    // kind of object and not from damage.
    EXPECT_THROW((void)models::readTMHSearch(shippedBytes(models::GramPositiveFile)), FormatError);
    EXPECT_THROW((void)models::readSearchMatrix(shippedBytes(models::HelixFile)), FormatError);
    // The length is given because the literal contains zero bytes; without it the array would end
    // after two bytes. Nine takes in the literal's closing zero.
    EXPECT_THROW((void)models::readSearchMatrix(QByteArray("\xac\xed\x00\x05sr\x00\x10", 9)), FormatError);
    EXPECT_THROW((void)models::readSearchMatrix(QByteArray()), FormatError);
}

TEST(ModelFiles, WellFormedButInconsistentMatricesAreRefused)
{
    // Writes the fields in the order in which the reader takes them, with the sizes left to the
    // caller. The row count is separate from xdim, so the declared window and the stored rows can
    // disagree.
    auto matrix = [](int xdim, int cpos, int rows, int ydim) {
        ObjectWriter w(QStringLiteral("SearchMatrix"));
        w.writeInt(10);
        for (int k = 0; k < 4; ++k)
            w.writeDouble(-1);
        w.writeIntArray(std::vector<std::int32_t>(26, 1));
        w.writeInt(cpos);
        w.writeDoubleArray(std::nullopt);
        w.writeDoubleMatrix(std::vector<std::vector<double>>(rows, std::vector<double>(26, -1.0)));
        // The counts are one flat array of rows x 26 cells, while the scores above are nested by
        // row.
        w.writeIntArray(std::vector<std::int32_t>(static_cast<size_t>(rows) * 26, 1));
        w.writeIntArray(std::nullopt);
        w.writeDoubleMatrix(std::nullopt);
        w.writeInt(xdim);
        w.writeInt(ydim);
        return w.bytes();
    };
    // This is the control case: it shows that the hand-written layout is accepted, so each refusal
    // below comes from the sizes that were changed.
    EXPECT_NO_THROW((void)models::readSearchMatrix(matrix(3, 1, 3, 26)));
    EXPECT_THROW((void)models::readSearchMatrix(matrix(4, 1, 3, 26)), FormatError) << "rows short of the window";
    // Positions in a window of three run from 0 to 2, so 3 is the first value outside.
    EXPECT_THROW((void)models::readSearchMatrix(matrix(3, 3, 3, 26)), FormatError) << "cleavage outside";
    EXPECT_THROW((void)models::readSearchMatrix(matrix(3, 1, 3, 25)), FormatError) << "alphabet";
    // Window and rows agree at zero here, so it is the emptiness itself that is refused.
    EXPECT_THROW((void)models::readSearchMatrix(matrix(0, 0, 0, 26)), FormatError) << "empty window";
}

TEST(ModelFiles, RandomDamageIsRefusedOrReadsSafely)
{
    const QByteArray good = shippedBytes(models::HelixFile);
    // The fixed seed repeats the same damage on each run, so a failing trial can be reproduced.
    std::mt19937 gen(11);
    for (int trial = 0; trial < 300; ++trial) {
        QByteArray bad = good;
        // The positions may coincide and a new byte may equal the old one, so a trial can leave
        // the file readable. That is why a successful read is accepted as well as a format error.
        for (int k = 0; k < 3; ++k)
            bad[static_cast<qsizetype>(gen() % bad.size())] = static_cast<char>(gen());
        try {
            const phmm::TMHSearch tm = models::readTMHSearch(bad);
            // damage that survives the checks must still give a usable model
            (void)tm.searchTMH(QString(40, u'L'));
        } catch (const FormatError&) {
        } catch (const phmm::ProfileHMMException&) {
            // The reader has to reject bad sizes and values itself, as a FormatError. Reaching the
            // model's exception means a check is missing in the reader.
            ADD_FAILURE() << "a damaged file reached the model's own checks";
        }
    }
}

TEST(ModelFiles, FilesComeFromTheDirectoryWhenOneIsGiven)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The directory exists but is empty. A given directory is not backed up by the shipped files,
    // and a file that is absent is an IoError, not a FormatError.
    EXPECT_THROW((void)models::modelFileBytes(dir.path(), models::HelixFile), IoError);
    QFile f(QDir(dir.path()).filePath(models::HelixFile));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SPXO");
    // Closing flushes the buffered bytes; before that, a second reader of the file could find it
    // empty.
    f.close();
    // The four bytes are no complete model, yet they come back unchanged, because fetching a file
    // does not parse it.
    EXPECT_EQ(models::modelFileBytes(dir.path(), models::HelixFile), QByteArray("SPXO"));
    EXPECT_FALSE(shippedBytes(models::HelixFile).isEmpty());
}

TEST(ModelFiles, ReadingADeviceStopsAtTheSizeLimit)
{
    // One byte over the limit is the smallest size that must be refused.
    QByteArray big(models::MaxModelFileBytes + 1, 'x');
    QBuffer buffer(&big);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW((void)models::readBounded(buffer), IoError);
}

TEST(ModelTables, InconsistentTablesNameTheirFault)
{
    QByteArray unequal = SmallMatrixTable;
    // Position 1 now adds up to 5 while position 0 still has 4. Each training sequence gives one
    // letter to each position, so the totals must match.
    unequal.replace("count\t1\t0\t0\t2", "count\t1\t0\t0\t3");
    EXPECT_THROW((void)models::parseSearchMatrixTable(unequal), FormatError);
    QByteArray missing = SmallMatrixTable;
    // Cuts off the second count row, which leaves one row for an xdim of 2.
    missing.truncate(missing.indexOf("count\t1"));
    EXPECT_THROW((void)models::parseSearchMatrixTable(missing), FormatError);
    QByteArray twice = SmallMatrixTable;
    // Position 1 would be valid in a window of two, so the refusal is about the repeated key, not
    // its value.
    twice.append("cpos\t1\n");
    EXPECT_THROW((void)models::parseSearchMatrixTable(twice), FormatError);
    QByteArray word = SmallMatrixTable;
    word.replace("fn\t0.1", "fn\tabc");
    EXPECT_THROW((void)models::parseSearchMatrixTable(word), FormatError);
}
