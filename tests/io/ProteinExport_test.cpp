/*
 * Compares what BinExport and CSVExport write with exact expected content, using files in
 * temporary folders that vanish after each test. Both exporters take a prompts object and a
 * protein list and write through writeData(path), while getFile() picks the target name by way of
 * the prompts. Tests of pure content pass nullptr for the prompts. Those that expect a dialog pass
 * a ScriptedPrompts, set its answers first and inspect its logged questions and errors afterwards.
 */
#include "io/ProteinExport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace spotrix;

namespace {

// Each message is logged as text|title, so one string comparison covers both. Left at its
// defaults, it returns a null file name, which counts as cancelling, and answers no to questions.
class ScriptedPrompts : public ExportPrompts {
public:
    QString chooseExportFile() override { return chosen; }
    bool confirm(const QString& text, const QString& title) override
    {
        questions << text + QLatin1Char('|') + title;
        return answerYes;
    }
    void showError(const QString& text, const QString& title) override
    {
        errors << text + QLatin1Char('|') + title;
    }

    QString chosen;
    bool answerYes = false;
    QStringList questions;
    QStringList errors;
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // The marker text keeps a file that was never created from passing a comparison with an empty
    // array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

ProteinPtr abProtein()
{
    // A new object on every call, so a test can change it without affecting others. 5.5 and 1000
    // are exact as floats, which makes their bytes predictable.
    auto p = std::make_shared<Protein>(QStringLiteral("x"), QStringLiteral("ab"), QString(),
                                       QStringLiteral("mk"), 5.5f, 1000.0f, qint16(0), QString());
    return p;
}

} // namespace

TEST(BinExport, WritesTheListBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("l.bin"));
    // Traced: C0, the count 00000001, then length and text of the short name (2, "ab"), the name
    // (1, "x") and the sequence (2, "mk"), then 5.5 as 40B00000, 1000 as 447A0000 and zero helices
    // as 00000000. Numbers are big-endian.
    BinExport(nullptr, CombiList({abProtein()})).writeData(path);
    EXPECT_EQ(readAll(path).toHex().toUpper(),
              QByteArray("C0000000010000000261620000000178000000026D6B40B00000447A000000000000"));

    BinExport(nullptr, CombiList()).writeData(path);
    // The explicit length 5 is needed because the literal would otherwise end at its first zero
    // byte.
    EXPECT_EQ(readAll(path), QByteArray("\xC0\0\0\0\0", 5));
}

TEST(BinExport, KeepsTheLowEightBitsAndSignExtendsHelices)
{
    auto p = abProtein();
    p->setShortName(QString::fromUtf8("\xC5\x82")); // U+0142
    p->setTMhelices(-1);
    const QByteArray bytes = BinExport(nullptr, CombiList({p})).encode();
    // Offset 5 skips the lead byte and the count. The name is one UTF-16 unit, so its length is 1
    // although its UTF-8 form has two bytes, and 0x0142 is cut to 0x42.
    EXPECT_EQ(bytes.mid(5, 5), QByteArray("\0\0\0\1\x42", 5));
    // The helix count comes last. Widening -1 without its sign would give 00 00 FF FF instead.
    EXPECT_EQ(bytes.right(4), QByteArray("\xFF\xFF\xFF\xFF", 4));
}

TEST(BinExport, IsNoTextExport)
{
    BinExport e(nullptr, CombiList());
    EXPECT_EQ(e.getExtension(), QStringLiteral(".bin"));
    try {
        (void)e.next();
        ADD_FAILURE();
    } catch (const std::logic_error& x) {
        EXPECT_STREQ(x.what(), "Methode next() noch nicht implementiert.");
    }
    try {
        (void)e.hasNext();
        ADD_FAILURE();
    } catch (const std::logic_error& x) {
        EXPECT_STREQ(x.what(), "Methode hasNext() noch nicht implementiert.");
    }
}

TEST(CSVExport, HeaderOnceThenOneLinePerProtein)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    auto plain = std::make_shared<Protein>(QStringLiteral("plain"), QStringLiteral("MKV"));
    // 0.125 here and 0.375 below are exact in binary and lie midway between two hundredths, so
    // they pin down that ties go to the even digit: 0.12 and 0.38.
    plain->setIEP(0.125f);
    plain->setMass(45123.468f);
    auto predicted = abProtein();
    predicted->setAccNo(QStringLiteral("P1"));
    predicted->setCleavagePosition(1, 0.8125f);
    predicted->setCleavedIEP(0.375f);
    predicted->setCleavedMW(-1.0f);
    predicted->setSignal(1.0e-4f);
    CSVExport(nullptr, CombiList({plain, predicted})).writeData(path);

    // A blank line follows the header. The first row shows how unset values appear, and the
    // probability and signal columns keep their digits (0.8125, 1.0E-4) instead of being rounded
    // to two decimals.
    const QString expected =
        QStringLiteral("accession-number\tshort-name\tname\tIEP\tCIEP\tMW\tCMW\tCleavage Pos.\t"
                       "Cleavage Prob.\tTM-helices\tSignal\tAA-sequence\n\n") +
        QStringLiteral("\tplain\tplain\t0.12\t-1.00\t45123.47\t-1.00\t0\t-1.0\t-1\t-1.0\tmkv\n") +
        QStringLiteral("P1\tab\tx\t5.50\t0.38\t1000.00\t-1.00\t1\t0.8125\t0\t1.0E-4\tmk\n");
    EXPECT_EQ(QString::fromUtf8(readAll(path)), expected);
}

TEST(CSVExport, EmptyListAndSecondUseGiveEmptyFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.csv"));
    // The header depends on there being a protein, so an empty list leaves a file of zero bytes.
    CSVExport(nullptr, CombiList()).writeData(path);
    EXPECT_EQ(readAll(path), QByteArray());

    CSVExport once(nullptr, CombiList({abProtein()}));
    once.writeData(path);
    EXPECT_FALSE(readAll(path).isEmpty());
    // The first pass has used up the proteins, so this write replaces the filled file with an
    // empty one.
    once.writeData(path);
    EXPECT_EQ(readAll(path), QByteArray());
}

TEST(ProteinExport, FailedWriteShowsTheSaveError)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    // Two ways to fail: the folder "no" does not exist, and the second target is itself a folder.
    CSVExport(&prompts, CombiList({abProtein()}))
        .writeData(dir.filePath(QStringLiteral("no/t.csv")));
    BinExport(&prompts, CombiList({abProtein()})).writeData(dir.path());
    EXPECT_EQ(prompts.errors,
              QStringList({"Error saving data !|Error", "Error saving data !|Error"}));
}

struct FileChoice {
    QString chosen; // relative to the temporary folder; empty = cancelled
    bool targetExists;
    bool answerYes;
    QString expected; // relative; empty = none
    bool asked;
};

inline void PrintTo(const FileChoice& c, std::ostream* os)
{
    *os << c.chosen.toStdString() << (c.targetExists ? " (exists)" : "");
}

class ProteinExportGetFile : public testing::TestWithParam<FileChoice> {};

TEST_P(ProteinExportGetFile, ReplacesTheEndingAndAsksBeforeOverwriting)
{
    const FileChoice& c = GetParam();
    QTemporaryDir dir;
    // The dot in the folder name must not be mistaken for the start of the file's ending.
    QDir(dir.path()).mkpath(QStringLiteral("my.dir"));
    ScriptedPrompts prompts;
    // Cancelling needs its own branch, since filePath() of an empty name would still yield the
    // folder's path.
    prompts.chosen = c.chosen.isEmpty() ? QString() : dir.filePath(c.chosen);
    prompts.answerYes = c.answerYes;
    if (c.targetExists) {
        // When the user refuses, nothing is expected back, so the file to collide with is named
        // directly: result.txt turns into result.csv before the existence check.
        QFile f(dir.filePath(c.expected.isEmpty() ? QStringLiteral("result.csv") : c.expected));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    CSVExport e(&prompts, CombiList());
    const std::optional<QString> file = e.getFile();
    if (c.expected.isEmpty())
        EXPECT_FALSE(file.has_value());
    else
        EXPECT_EQ(file, dir.filePath(c.expected));
    EXPECT_EQ(prompts.questions,
              c.asked ? QStringList({"Overwrite existing file ?|Warning"}) : QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ProteinExportGetFile,
    testing::Values(FileChoice{"result.txt", false, false, "result.csv", false},
                    FileChoice{"result", false, false, "result.csv", false},
                    FileChoice{"my.dir/result", false, false, "my.dir/result.csv", false},
                    FileChoice{"", false, false, "", false},
                    FileChoice{"result.txt", true, true, "result.csv", true},
                    FileChoice{"result.txt", true, false, "", true}));
