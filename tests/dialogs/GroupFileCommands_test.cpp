#include "dialogs/GroupFileCommands.h"

#include "gui/FakePrompter.h"
#include "gel/GelTestMaster.h"
#include "dialogs/GroupExports.h"
#include "model/ProteinGroup.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QXmlStreamReader>

#include <zip.h>

#include <clocale>
#include <map>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

// A master that remembers its output directory and counts the busy lock.
struct Master final : test::GelTestMaster {
    // Returned by getRcOut, and so the directory in which the export's file dialog is expected to
    // start.
    QString rcOut;
    // Balance of lock and unlock calls: 0 means that each lock was released. It is also 0 if
    // nothing was ever locked, which is why lockCalls is counted too; a balance of 0 with 2 calls
    // means one lock and one unlock.
    int lock = 0;
    int lockCalls = 0;
    QString getRcOut() const override { return rcOut; }
    void lockGUI(bool busy) override
    {
        lock += busy ? 1 : -1;
        ++lockCalls;
    }
};

// Builds a record whose name and accession number derive from the short name: "a" gives "protein
// a" and "ACC_a". The cleavage values are not set here, so the workbook test can check how missing
// predictions are written.
ProteinPtr protein(const QString& shortName, const QString& sequence)
{
    auto p =
        std::make_shared<Protein>(QStringLiteral("protein ") + shortName, sequence, 6.5f, 30000.0f);
    p->setShortName(shortName);
    p->setAccNo(QStringLiteral("ACC_") + shortName);
    p->setTMhelices(-1); // not predicted
    return p;
}

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// with non-empty content.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Unpacks one entry of an archive into memory. A missing archive or entry gives empty bytes, which
// the XML readers in Workbook turn into no cells and no sheet name, so the failure shows up in the
// test's own expectations.
QByteArray zipEntry(const QString& archive, const char* entry)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, entry, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, entry, 0)) {
            // The buffer is first sized to the unpacked length and then cut to the number of bytes
            // really read.
            out.resize(qsizetype(st.size));
            out.resize(qsizetype(zip_fread(f, out.data(), st.size)));
            zip_fclose(f);
        }
    }
    zip_close(z);
    return out;
}

// The cells of the first sheet by row and column ("A".."K" -> 0..10), texts as written and
// numbers as stored in the file; plus the sheet's name.
struct Workbook {
    QString sheetName;
    std::map<int, std::map<int, QString>> rows;

    // Reads the shared strings before the sheet, because text cells may hold only an index into
    // that table.
    explicit Workbook(const QString& path)
    {
        QStringList shared;
        // Each t element becomes one list entry, so the indices match as long as every shared
        // string consists of a single run of text.
        QXmlStreamReader s(zipEntry(path, "xl/sharedStrings.xml"));
        while (!s.atEnd())
            if (s.readNext() == QXmlStreamReader::StartElement && s.name() == u"t")
                shared.append(s.readElementText());
        QXmlStreamReader wb(zipEntry(path, "xl/workbook.xml"));
        while (!wb.atEnd())
            if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == u"sheet")
                sheetName = wb.attributes().value(QStringLiteral("name")).toString();
        QXmlStreamReader x(zipEntry(path, "xl/worksheets/sheet1.xml"));
        int row = -1;
        int column = -1;
        QString type;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == u"row") {
                // The file counts rows from 1 and the map from 0: r="4" becomes row 3.
                row = x.attributes().value(QStringLiteral("r")).toInt() - 1;
                // Creates the row even when it has no cells, so a row element that is present but
                // empty still counts in rows.size().
                rows[row];
            } else if (x.name() == u"c") {
                // Only the first letter of the reference is used, which is enough for columns A to
                // Z: "K4" gives 'K' - 'A' = 10.
                column = x.attributes().value(QStringLiteral("r")).at(0).unicode() - 'A';
                type = x.attributes().value(QStringLiteral("t")).toString();
            } else if (x.name() == u"v") {
                const QString v = x.readElementText();
                // With type "s" the value is an index into the shared strings; otherwise the text
                // is kept exactly as stored, so tests can check how a number was written. An index
                // out of range gives an empty string.
                rows[row][column] = type == u"s" ? shared.value(v.toInt()) : v;
            } else if (x.name() == u"t") {
                // Covers texts stored inline in the cell, where a t element takes the place of v.
                rows[row][column] = x.readElementText();
            }
        }
    }
};

// Common ground for the command tests: a group of two proteins, "a" and "b", in that order. The
// commands are not handed the prompter, yet take their answers from it, so it has to live as long
// as the test.
struct GroupCommands : testing::Test {
    QTemporaryDir dir;
    test::FakePrompter prompter;
    Master master;
    QWidget window;
    ProteinGroupElement group{QStringLiteral("secreted")};

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        master.rcOut = dir.path();
        group.add(protein(QStringLiteral("a"), QStringLiteral("mkvl")));
        group.add(protein(QStringLiteral("b"), QStringLiteral("acdef")));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(GroupCommands, SavedGroupLoadsOutsideAProjectAsASecondPlainGroupOfNewRecords)
{
    group.setColor(argb(255, 0, 0));
    group.setTransparency(0.25f);
    group.setVisible(false);
    group.get(0)->setVisible(false);
    ProteinGroup groups(std::make_shared<CombiList>());
    auto saved = std::make_shared<ProteinGroupElement>(group);
    groups.add(saved);

    prompter.files = {path(QStringLiteral("g.grp")), path(QStringLiteral("g.grp"))};
    saveGroupFile(&window, *saved);
    const ProteinGroupElementPtr loaded = loadGroupFile(&window, groups, nullptr);

    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.get(1), loaded);
    EXPECT_EQ(groups.getSelectedItem(), loaded);
    EXPECT_EQ(loaded->getGroupName(), QStringLiteral("secreted"));
    EXPECT_EQ(loaded->getColor(), std::optional<ArgbColor>(argb(0, 0, 0)));
    EXPECT_EQ(loaded->getTransparency(), 1.0f);
    EXPECT_TRUE(loaded->isVisible());
    ASSERT_EQ(loaded->size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(loaded->get(i), saved->get(i));
        EXPECT_EQ(loaded->get(i)->getShortName(), saved->get(i)->getShortName());
        EXPECT_EQ(loaded->get(i)->getAAsequence(), saved->get(i)->getAAsequence());
        EXPECT_TRUE(loaded->get(i)->isVisible());
    }
    EXPECT_FALSE(saved->get(0)->isVisible()) << "the saved group is left alone";
    EXPECT_EQ(prompter.count(QStringLiteral("message")), 0);
}

TEST_F(GroupCommands, LoadedGroupHoldsTheProjectsProteinsAndBringsInTheOthers)
{
    ProteinGroup groups(std::make_shared<CombiList>());
    auto saved = std::make_shared<ProteinGroupElement>(group);
    groups.add(saved);
    prompter.files = {path(QStringLiteral("g.grp")), path(QStringLiteral("g.grp"))};
    saveGroupFile(&window, *saved);

    // the project holds the first protein only
    CombiList all(QList<ProteinPtr>{saved->get(0)});
    const ProteinGroupElementPtr loaded = loadGroupFile(&window, groups, &all);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->size(), 2);
    EXPECT_EQ(loaded->get(0), saved->get(0));
    EXPECT_NE(loaded->get(1), saved->get(1));
    EXPECT_EQ(loaded->get(1)->getShortName(), QStringLiteral("b"));
    EXPECT_EQ(all.proteins(), (QList<ProteinPtr>{saved->get(0), loaded->get(1)}));
}

TEST_F(GroupCommands, DamagedOrCancelledLoadAddsNothing)
{
    ProteinGroup groups(std::make_shared<CombiList>());
    QFile bad(path(QStringLiteral("bad.grp")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("SPXO\x00\x01garbage", 13);
    bad.close();

    prompter.files = {bad.fileName(), QString()};
    CombiList all;
    EXPECT_EQ(loadGroupFile(&window, groups, &all), nullptr);
    EXPECT_EQ(loadGroupFile(&window, groups, &all), nullptr);
    EXPECT_TRUE(groups.isEmpty());
    EXPECT_TRUE(all.isEmpty());
}

// The third protein has neither name nor accession number, which shows that both separators stay
// in the header: ">x||". Sequences keep the case in which they were stored, unlike in the
// workbook. The chosen name "out" has no extension, so the command has to add ".fasta".
TEST_F(GroupCommands, FastaHasAHeaderAndASequenceLinePerProtein)
{
    auto bare = std::make_shared<Protein>(QString(), QStringLiteral("ww"), 5.0f, 100.0f);
    bare->setShortName(QStringLiteral("x"));
    group.add(bare);
    prompter.files = {path(QStringLiteral("out"))};

    exportGroupFasta(&window, master, group);

    EXPECT_EQ(fileBytes(path(QStringLiteral("out.fasta"))),
              QByteArray(">a|protein a|ACC_a\nmkvl\n>b|protein b|ACC_b\nacdef\n>x||\nww\n"));
    ASSERT_EQ(prompter.calls.size(), 1);
    EXPECT_EQ(prompter.calls[0].dir, dir.path());
    EXPECT_EQ(prompter.calls[0].filters,
              QStringList{QStringLiteral("*.fasta FASTA Protein Sequence-File (*.fasta)")});
    EXPECT_EQ(master.lock, 0);
    EXPECT_EQ(master.lockCalls, 2);
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(GroupCommands, FailedFastaWriteIsReportedAndUnlocks)
{
    // The directory "missing" does not exist, so the file cannot be created.
    prompter.files = {path(QStringLiteral("missing/out"))};
    exportGroupFasta(&window, master, group);
    ASSERT_EQ(prompter.count(QStringLiteral("message")), 1);
    EXPECT_EQ(prompter.calls.last().text, QStringLiteral("Error writing FASTA-file !"));
    EXPECT_EQ(prompter.calls.last().title, QStringLiteral("I/O-Error"));
    // The lock must be released on the error path as well, or the main window would stay blocked
    // after the message.
    EXPECT_EQ(master.lock, 0);
    EXPECT_TRUE(window.isEnabled());
}

// Every file-writing command, tried on a file that already exists.
struct OverwriteCase {
    const char* what;
    const char* file;
    // The common signature for all commands. Those that need no master are wrapped in lambdas
    // without captures, since only such lambdas convert to a function pointer.
    void (*run)(QWidget*, GUIMaster&, const ProteinGroupElement&);
};

class Overwrite : public GroupCommands, public testing::WithParamInterface<OverwriteCase> {};

TEST_P(Overwrite, ReplacesAnExistingFileOnlyAfterYes)
{
    const OverwriteCase& c = GetParam();
    const QString target = path(QString::fromLatin1(c.file));
    // NoButton stands for a question closed without an answer and must count as a refusal. Yes
    // comes last, but the file is restored for each round, so the order does not affect the
    // result.
    for (QMessageBox::StandardButton answer :
         {QMessageBox::No, QMessageBox::NoButton, QMessageBox::Yes}) {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("old");
        old.close();
        // Calls from the previous round are dropped, so the count below is that of a single
        // command.
        prompter.calls.clear();
        prompter.files = {target};
        prompter.answers = {answer};

        c.run(&window, master, group);

        ASSERT_EQ(prompter.count(QStringLiteral("ask")), 1) << c.what;
        EXPECT_TRUE(prompter.saw(QStringLiteral("Overwrite existing file ?")));
        // Compares two truths: the content is still "old" exactly when the answer was not Yes.
        // This catches both an overwrite after a refusal and a missing write after Yes.
        EXPECT_EQ(fileBytes(target) == "old", answer != QMessageBox::Yes) << c.what;
    }
}

// Test names are the file names without their first two characters, so "g.grp" runs as "grp".
// GoogleTest needs these to be unique and made of letters, digits and underscores, which limits
// the choice of file names above.
INSTANTIATE_TEST_SUITE_P(
    Commands, Overwrite,
    testing::Values(OverwriteCase{"group file", "g.grp",
                                  [](QWidget* w, GUIMaster&, const ProteinGroupElement& g) {
                                      saveGroupFile(w, g);
                                  }},
                    OverwriteCase{"FASTA", "g.fasta", &exportGroupFasta},
                    OverwriteCase{"Excel", "g.xlsx", &exportGroupExcel},
                    OverwriteCase{"table", "g.csv",
                                  [](QWidget* w, GUIMaster&, const ProteinGroupElement& g) {
                                      exportGroupTable(w, g);
                                  }},
                    OverwriteCase{"binary", "g.bin",
                                  [](QWidget* w, GUIMaster&, const ProteinGroupElement& g) {
                                      exportGroupBinary(w, g);
                                  }}),
    [](const auto& info) { return std::string(info.param.file).substr(2); });

// Proteins "a" and "b" carry no cleavage prediction and "c" carries a full one, so both forms of
// the prediction columns are checked. The chosen name ends in ".txt", and the workbook is expected
// under ".xlsx" in its place.
TEST_F(GroupCommands, WorkbookHasTitlesTwoEmptyRowsAndOneRowPerProtein)
{
    auto predicted = protein(QStringLiteral("c"), QStringLiteral("mkw"));
    predicted->setCleavedIEP(5.5f);
    predicted->setCleavedMW(1000.5f);
    predicted->setCleavagePosition(2, 0.75f);
    predicted->setTMhelices(3);
    group.add(predicted);
    prompter.files = {path(QStringLiteral("table.txt"))};

    exportGroupExcel(&window, master, group);

    const Workbook wb(path(QStringLiteral("table.xlsx")));
    EXPECT_EQ(wb.sheetName, QStringLiteral("Spotrix - secreted"));
    // Titles are in row 0 and the three proteins in rows 3 to 5, which makes 4 entries. Had the
    // export written row elements for the gap, they would be counted as well.
    ASSERT_EQ(wb.rows.size(), 4u) << "rows 1 and 2 stay empty";
    const std::map<int, QString> titles = wb.rows.at(0);
    ASSERT_EQ(titles.size(), 11u);
    EXPECT_EQ(titles.at(0), QStringLiteral("Acc-No"));
    EXPECT_EQ(titles.at(10), QStringLiteral("AA-sequence"));
    for (int row : {3, 4, 5})
        EXPECT_EQ(wb.rows.at(row).size(), 11u) << row;
    const std::map<int, QString>& a = wb.rows.at(3);
    EXPECT_EQ(a.at(0), QStringLiteral("ACC_a"));
    EXPECT_EQ(a.at(1), QStringLiteral("a"));
    EXPECT_EQ(a.at(2), QStringLiteral("protein a"));
    EXPECT_EQ(a.at(3).toDouble(), double(6.5f));
    EXPECT_EQ(a.at(4).toDouble(), 30000.0);
    // Cleaved pI, cleaved mass, cleavage probability and helix count are all written as -1 when
    // there is no prediction. The text is compared, so "-1.0" would fail. Column 7, the cleavage
    // position, is not checked for this protein.
    for (int column : {5, 6, 8, 9})
        EXPECT_EQ(a.at(column), QStringLiteral("-1")) << column;
    EXPECT_EQ(a.at(10), QStringLiteral("MKVL"));
    const std::map<int, QString>& c = wb.rows.at(5);
    // The values set on "c" are exact binary fractions, so they can be compared for equality after
    // being written as decimal text and read back.
    EXPECT_EQ(c.at(5).toDouble(), double(5.5f));
    EXPECT_EQ(c.at(6).toDouble(), 1000.5);
    EXPECT_EQ(c.at(7), QStringLiteral("2"));
    EXPECT_EQ(c.at(8).toDouble(), 0.75);
    EXPECT_EQ(c.at(9), QStringLiteral("3"));
    EXPECT_EQ(master.lock, 0);
    EXPECT_EQ(master.lockCalls, 2);
}

TEST_F(GroupCommands, WorkbookCutsOverlongTexts)
{
    // A spreadsheet cell holds at most 32767 characters, so of these 40000 the first 32767 must be
    // left. The cut is silent: no message is expected, and the next row is unaffected.
    group.get(0)->setAAsequence(QString(40000, QLatin1Char('m')));
    prompter.files = {path(QStringLiteral("long"))};
    exportGroupExcel(&window, master, group);

    const Workbook wb(path(QStringLiteral("long.xlsx")));
    EXPECT_EQ(wb.rows.at(3).at(10), QString(32767, QLatin1Char('M')));
    EXPECT_EQ(wb.rows.at(4).at(10), QStringLiteral("ACDEF"));
    EXPECT_EQ(prompter.count(QStringLiteral("message")), 0);
}

TEST_F(GroupCommands, WorkbookKeepsPointDecimalsInACommaLocale)
{
    // Locale names differ between systems, so several are tried and the first one installed is
    // used. A failed setlocale changes nothing, so the skip below leaves the process as it was.
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = name;
            break;
        }
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    prompter.files = {path(QStringLiteral("numbers"))};
    exportGroupExcel(&window, master, group);
    // The locale belongs to the whole process, so it is put back before any check runs and before
    // other tests can see it.
    std::setlocale(LC_NUMERIC, "C");

    const Workbook wb(path(QStringLiteral("numbers.xlsx")));
    // The raw cell text is compared: a number formatted with the comma locale would read "6,5"
    // here.
    EXPECT_EQ(wb.rows.at(3).at(3), QStringLiteral("6.5"));
}

TEST_F(GroupCommands, FailedWorkbookIsReportedAndUnlocks)
{
    prompter.files = {path(QStringLiteral("missing/out"))};
    exportGroupExcel(&window, master, group);
    ASSERT_EQ(prompter.count(QStringLiteral("message")), 1);
    EXPECT_EQ(prompter.calls.last().text, QStringLiteral("Error writing Excel-file !"));
    EXPECT_EQ(master.lock, 0);
    EXPECT_TRUE(window.isEnabled());
}

TEST(WorkbookSheetName, IsAcceptableToSpreadsheetPrograms)
{
    const struct {
        QString group, expected;
    } cases[] = {
        {QStringLiteral("membrane"), QStringLiteral("Spotrix - membrane")},
        {QStringLiteral("a/b:c[d]*?\\"), QStringLiteral("Spotrix - a_b_c_d____")},
        {QStringLiteral("a very long group name indeed"),
         QStringLiteral("Spotrix - a very long group nam")},
        {QStringLiteral("it's a group'"), QStringLiteral("Spotrix - it's a group_")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(workbookSheetName(c.group), c.expected) << c.group.toStdString();
}
