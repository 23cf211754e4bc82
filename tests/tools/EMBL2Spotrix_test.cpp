/*
 * Checks the converter from EMBL entries to a gel picture, a project and a summary line, in two
 * ways. Some tests call its static helpers or paint into an image within this process; the others
 * start the program through runTool and judge it by exit status, output streams and the files it
 * leaves. Those runs work in a temporary folder, mostly on a fixture of ten proteins, on a copy
 * with another organism name or on a damaged copy. Expected file names come from the organism, not
 * from the output name given, and several tests put files in place first to see what a later or
 * failing run does to them.
 */
#include "tools/EMBL2Spotrix.h"

#include "io/ProjectFile.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

// Has to equal the organism line of the fixture exactly: the expected file names and summary lines
// are built from it, and fixtureOf() searches for it.
const QString Organism = QStringLiteral("Escherichia coli str. K-12 substr. MG1655");

struct ToolRun {
    int status = 0;
    QString out;
    QString err;
};

// An empty workDir leaves the program in the test's own current directory. The limit is ten
// minutes because the whole genome goes through here too; running over it is recorded as a
// failure, and a result is still returned.
ToolRun runTool(const QStringList& args, const QString& workDir = {})
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(EMBL2SPOTRIX_EXE), args);
    EXPECT_TRUE(p.waitForFinished(600000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString fixture()
{
    return test::fixturePath(QStringLiteral("tools/embl2spotrix/ecoli-excerpt.embl"));
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because the ASSERT macros need that. A failure ends only this helper, and the
// calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The fixture with its organism line replaced.
QByteArray fixtureOf(const QString& organism)
{
    QByteArray bytes = readBytes(fixture());
    // The line code and its three blanks are part of the search, so mentions of the organism
    // elsewhere in the entry stay. If nothing matches, the bytes come back unchanged.
    return bytes.replace("OS   " + Organism.toUtf8(), "OS   " + organism.toUtf8());
}

// The marker keeps a file that cannot be opened apart from an empty one in a failed comparison.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll())
                                       : QStringLiteral("<missing>");
}

// Alpha is masked off before comparing with the background colour. QRect's right() and bottom()
// are the last pixels inside, hence <=: QRect(600, 40, 10, 400) covers columns 600 to 609 and rows
// 40 to 439. The area must lie within the image.
int nonBackgroundPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xECE9B2)
                ++n;
    return n;
}

// Any probability above zero gets position 20, so proteins made with 0.9 and 0.3 differ in nothing
// but the probability.
ProteinPtr protein(float pI, float mw, float cleavage, qint16 helices)
{
    auto p = std::make_shared<Protein>(QStringLiteral("p"), pI, mw);
    p->setCleavagePosition(cleavage > 0 ? 20 : 0, cleavage);
    p->setTMhelices(helices);
    return p;
}

} // namespace

// The organism is optional, so a missing name and an empty one can be tested as separate cases.
struct StemCase {
    std::optional<QString> organism;
    QString stem;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StemCase. Failing cases are then shown by organism instead of as raw bytes.
inline void PrintTo(const StemCase& c, std::ostream* os)
{
    *os << c.organism.value_or(QStringLiteral("<none>")).toStdString();
}

class EMBL2SpotrixStem : public testing::TestWithParam<StemCase> {};

TEST_P(EMBL2SpotrixStem, NamesStayInsideTheOutputFolder)
{
    EXPECT_EQ(EMBL2Spotrix::fileStem(GetParam().organism), GetParam().stem);
}

// Slash, backslash and NUL each become an underscore. The blank before the slash in "a /b" is
// dropped, while those within "a b/c d" stay. Dots may remain beside other characters, as in
// "x_.._.._y", but ".." alone would mean the parent folder and gets the fallback name, as do an
// empty and a missing organism.
INSTANTIATE_TEST_SUITE_P(
    Organisms, EMBL2SpotrixStem,
    testing::Values(StemCase{QStringLiteral("a /b"), QStringLiteral("a_b")},
                    StemCase{QStringLiteral("a b/c d"), QStringLiteral("a b_c d")},
                    StemCase{QStringLiteral("x/../../y"), QStringLiteral("x_.._.._y")},
                    StemCase{QStringLiteral("..\\x"), QStringLiteral(".._x")},
                    StemCase{QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
                             QStringLiteral("a_b")},
                    StemCase{QStringLiteral(".."), QStringLiteral("unknown organism")},
                    StemCase{QString(), QStringLiteral("unknown organism")},
                    StemCase{std::nullopt, QStringLiteral("unknown organism")}));

TEST(EMBL2Spotrix, StemTooLongForAFileNameIsCutAndStaysApart)
{
    const QString longName = QString(300, QLatin1Char('a'));
    const QString stem = EMBL2Spotrix::fileStem(longName);
    EXPECT_LE(stem.toUtf8().size(), EMBL2Spotrix::MaxStemBytes);
    EXPECT_TRUE(stem.startsWith(QStringLiteral("aaaa")));
    EXPECT_EQ(EMBL2Spotrix::fileStem(longName), stem); // the same organism, the same name
    // The two names differ only after 300 equal characters, so the stem must depend on the part
    // that was cut off as well.
    EXPECT_NE(EMBL2Spotrix::fileStem(longName + QLatin1Char('b')), stem);
    // characters of several bytes are never split
    const QString wide =
        EMBL2Spotrix::fileStem(QString(150, QChar(0x00e9)) + QString::fromUtf16(u"\U0001F9EC"));
    // The limit counts UTF-8 bytes, not characters: 150 letters of two bytes and one symbol of
    // four make 304 bytes, though the string has only 152 QChars. The symbol is a surrogate pair,
    // and half of one would not survive the round trip below.
    EXPECT_LE(wide.toUtf8().size(), EMBL2Spotrix::MaxStemBytes);
    EXPECT_FALSE(wide.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(QString::fromUtf8(wide.toUtf8()), wide);
    // A name that fits is kept whole, with nothing added.
    EXPECT_EQ(EMBL2Spotrix::fileStem(QString(200, QLatin1Char('c'))),
              QString(200, QLatin1Char('c')));
}

// Of the 100 proteins, the first 20 have 1 to 12 helices (12 at i = 11), the next 30 have none and
// the rest carry -1; neither 0 nor -1 counts as having helices. The first 15 have probabilities
// from 0.50 to 0.64 and the others 0.49, so the last number shows that exactly 0.5 is included and
// just below it is not.
TEST(EMBL2Spotrix, SummaryLineCountsHelicesAndSignalPeptides)
{
    QList<ProteinPtr> list;
    for (int i = 0; i < 100; ++i)
        list.append(protein(6.0f, 30000.0f, i < 15 ? 0.5f + 0.01f * i : 0.49f,
                            qint16(i < 20 ? 1 + i % 12 : (i < 50 ? 0 : -1))));
    EXPECT_EQ(EMBL2Spotrix::summaryLine(QStringLiteral("name"), CombiList(list)),
              QStringLiteral("name|100|20|12|15\n"));
    // The bar separates the fields of a line, so one inside a name has to be replaced.
    EXPECT_EQ(EMBL2Spotrix::summaryLine(QStringLiteral("a|b"), CombiList()),
              QStringLiteral("a_b|0|0|0|0\n"));
}

TEST(EMBL2Spotrix, PaintsOnlyProteinsWithASignalPeptide)
{
    QTemporaryDir dir;
    const auto paintWith = [&dir](float cleavage) {
        EMBL2Spotrix r(QString(), dir.filePath(QStringLiteral("g.png")), true, false, 640, 480, 3.0,
                       14.0, 2000.0, 300000.0);
        // Added by hand, so no EMBL input is needed; the input path is empty.
        r.getVisibleProteins().add(protein(8.5f, 25000.0f, cleavage, 0));
        QImage image(640, 480, QImage::Format_RGB32);
        QPainter g(&image);
        r.paintGel(g);
        // The painter has to let go of the image before the image is returned and the locals are
        // destroyed.
        g.end();
        return image;
    };
    const QImage shown = paintWith(0.9f);
    const QImage hidden = paintWith(0.3f);
    const QRect inside(150, 100, 300, 300); // well inside the gel, away from axes and bar
    EXPECT_GT(nonBackgroundPixels(shown, inside), 0);
    EXPECT_EQ(nonBackgroundPixels(hidden, inside), 0);
    // Confirms the colour that nonBackgroundPixels() takes as background; with another one, every
    // count here would mean nothing.
    EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFF, 0xECE9B2u);
    EXPECT_GT(nonBackgroundPixels(shown, QRect(600, 40, 10, 400)), 0); // the colour bar
}

TEST(EMBL2Spotrix, UsageErrorsPrintTheUsageText)
{
    // In turn: no arguments, an input without an output, a pH limit that is no number, and a mass
    // range with only one of its two limits. The status 255 sets these apart from runs that fail
    // on their files, which end with 1.
    for (const QStringList& args :
         {QStringList(), QStringList{QStringLiteral("only.embl")},
          QStringList{QStringLiteral("-p"), QStringLiteral("3"), QStringLiteral("x"),
                      QStringLiteral("a.embl"), QStringLiteral("b.png")},
          QStringList{QStringLiteral("a.embl"), QStringLiteral("b.png"), QStringLiteral("-m"),
                      QStringLiteral("2000")}}) {
        const ToolRun r = runTool(args);
        EXPECT_EQ(r.status, 255) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, EMBL2Spotrix::usage());
    }
}

TEST(EMBL2Spotrix, ExtraArgumentPrintsTheUsageAndTheRunGoesOn)
{
    QTemporaryDir dir;
    const ToolRun r = runTool({fixture(), QStringLiteral("-p"), QStringLiteral("4"),
                               QStringLiteral("9.5"), dir.filePath(QStringLiteral("x.png")),
                               dir.filePath(QStringLiteral("s.txt")), QStringLiteral("extra")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Searched for rather than compared whole, since a run that goes on may print more than the
    // usage text.
    EXPECT_TRUE(r.out.contains(EMBL2Spotrix::usage()));
    EXPECT_TRUE(QFile::exists(dir.filePath(Organism + QStringLiteral(".png"))));
    EXPECT_TRUE(readText(dir.filePath(QStringLiteral("s.txt")))
                    .startsWith(Organism + QStringLiteral("|10|")));
}

TEST(EMBL2Spotrix, NamesTheOutputAfterTheOrganismAndMergesLaterRuns)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("out"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString summary = dir.filePath(QStringLiteral("summary.txt"));
    {
        // A line of another organism, which both runs must leave in its place and unchanged.
        QFile f(summary);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Other organism|3|1|1|0\n");
    }
    const ToolRun first =
        runTool({QStringLiteral("-t"), fixture(), out + QStringLiteral("/x.png"), summary});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    // Only the folder of the given output name is used; the file itself is named after the
    // organism.
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/x.png")));
    const QImage image(out + QLatin1Char('/') + Organism + QStringLiteral(".png"));
    EXPECT_EQ(image.size(), QSize(640, 480));

    const QString mox = out + QLatin1Char('/') + Organism + QStringLiteral(".mox");
    const MOXSave once = project::readFile(mox);
    ASSERT_EQ(once.getAllProteins().size(), 10);
    ASSERT_EQ(once.getGroups().size(), 2);
    EXPECT_EQ(once.getGroups()[0].getGroupName(), QStringLiteral("membrane subproteome"));
    EXPECT_EQ(once.getGroups()[1].getGroupName(), QStringLiteral("secretome"));
    int signal = 0;
    int helices = 0;
    for (const ProteinPtr& p : once.getAllProteins()) {
        // Each comparison adds 0 or 1. The group sizes are checked against this recount of the
        // saved proteins, with 0.5 included as in the summary line.
        signal += p->getCleavageProbability() >= 0.5f;
        helices += p->getTMhelices() > 0;
    }
    EXPECT_EQ(once.getGroups()[1].getExpProteins().size(), signal);
    EXPECT_EQ(once.getGroups()[0].getExpProteins().size(), helices);
    EXPECT_GT(signal, 0);
    EXPECT_EQ(once.getProteinsOnGel().getExpProteins().size(), 10);
    // No pH or mass range was given, so the project has to hold the settings this process has as
    // well.
    EXPECT_EQ(*once.getGelSetting(), GelSetting::getInstance());
    QStringList lines = readText(summary).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Other organism|3|1|1|0"));
    EXPECT_TRUE(lines[1].startsWith(Organism + QStringLiteral("|10|")));

    // Another output name in the same folder still leads to the same project. Its 10 proteins are
    // kept and the same 10 are added again, duplicates included, giving 20. The organism's summary
    // line is replaced, so there are still two lines.
    const ToolRun second = runTool({fixture(), out + QStringLiteral("/y.png"), summary});
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("Trying to load: ") + mox));
    EXPECT_EQ(project::readFile(mox).getAllProteins().size(), 20);
    lines = readText(summary).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(Organism + QStringLiteral("|20|")));
}

// The picture and the project share one number. Here the plain names are taken and so is .1.png;
// although .1.mox is free, both files move on to .2.
TEST(EMBL2Spotrix, UnreadablePreviousProjectStaysAndTheRunGoesToNumberedNames)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath(Organism);
    for (const QString& ending :
         {QStringLiteral(".png"), QStringLiteral(".mox"), QStringLiteral(".1.png")}) {
        QFile f(stem + ending);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    const ToolRun r = runTool({fixture(), dir.filePath(QStringLiteral("x.png"))});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Unable to load previous MOX-file:\n\n")));
    EXPECT_EQ(readText(stem + QStringLiteral(".mox")), QStringLiteral("old"));
    EXPECT_EQ(readText(stem + QStringLiteral(".png")), QStringLiteral("old"));
    EXPECT_EQ(QImage(stem + QStringLiteral(".2.png")).size(), QSize(640, 480));
    EXPECT_EQ(project::readFile(stem + QStringLiteral(".2.mox")).getAllProteins().size(), 10);
}

TEST(EMBL2Spotrix, LongOrganismNamesGetShortenedDistinctFiles)
{
    QTemporaryDir dir;
    const QString summary = dir.filePath(QStringLiteral("summary.txt"));
    // Both names begin with the same 300 characters, so stems that were merely cut would be equal
    // and the second run would meet the first one's files. The summary is not bound by file name
    // limits and keeps the full names.
    const QString first = QString(300, QLatin1Char('x')) + QStringLiteral(" one");
    const QString second = QString(300, QLatin1Char('x')) + QStringLiteral(" two");
    for (const QString& organism : {first, second}) {
        const QString input = dir.filePath(QStringLiteral("in.embl"));
        writeBytes(input, fixtureOf(organism));
        QDir(dir.path()).mkpath(QStringLiteral("out"));
        const ToolRun r = runTool({input, dir.filePath(QStringLiteral("out/x.png")), summary});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
    }
    const QDir out(dir.filePath(QStringLiteral("out")));
    EXPECT_EQ(out.entryList({QStringLiteral("*.png")}, QDir::Files).size(), 2);
    EXPECT_EQ(out.entryList({QStringLiteral("*.mox")}, QDir::Files).size(), 2);
    const QStringList lines = readText(summary).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(first + QLatin1Char('|')));
    EXPECT_TRUE(lines[1].startsWith(second + QLatin1Char('|')));
}

// The organism's line may enter the summary only when its files could be written.
TEST(EMBL2Spotrix, FailedRunLeavesTheSummaryAsItWas)
{
    QTemporaryDir dir;
    const QString summary = dir.filePath(QStringLiteral("summary.txt"));
    writeBytes(summary, "Other organism|3|1|1|0\n");
    // the output folder does not exist: neither picture nor project can be written
    const ToolRun r = runTool({fixture(), dir.filePath(QStringLiteral("missing/x.png")), summary});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readBytes(summary), QByteArray("Other organism|3|1|1|0\n"));
}

TEST(EMBL2Spotrix, ReadFailingPartWayWritesNothing)
{
    // the entries read well, then a line of zeros too long to be read ends the file (a sparse
    // file: small on disk)
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("broken.embl"));
    writeBytes(input, readBytes(fixture()));
    {
        QFile f(input);
        // ReadWrite keeps the entries already in the file; WriteOnly would truncate it. Growing it
        // by 65 MiB adds zeros without a line break, which makes them a single line.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() + (qint64(65) << 20)));
    }
    const QString summary = dir.filePath(QStringLiteral("summary.txt"));
    writeBytes(summary, "Other organism|3|1|1|0\n");
    QDir(dir.path()).mkdir(QStringLiteral("out"));
    const ToolRun r = runTool({input, dir.filePath(QStringLiteral("out/x.png")), summary});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("line longer than"))) << r.err.toStdString();
    // Ten entries had been read before the failure, yet not even a partial picture or project may
    // appear.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("out"))).isEmpty());
    EXPECT_EQ(readBytes(summary), QByteArray("Other organism|3|1|1|0\n"));
}

TEST(EMBL2Spotrix, InputThatIsNoEmblFileFails)
{
    QTemporaryDir dir;
    const QString fasta = dir.filePath(QStringLiteral("in.fasta"));
    {
        QFile f(fasta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(">x\nMKV\n");
    }
    EXPECT_EQ(runTool({fasta, dir.filePath(QStringLiteral("x.png"))}).status, 1);
    EXPECT_EQ(runTool({dir.filePath(QStringLiteral("missing.embl")),
                       dir.filePath(QStringLiteral("x.png"))})
                  .status,
              1);
    // The input is the only file left, so neither failing run wrote anything under any name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"in.fasta"}));
}

TEST(EMBL2Spotrix, RendersTheWholeEColiGenome)
{
    const QString source = test::sharedDataPath(
        QStringLiteral("genomes/ecoli-k12-mg1655/DERIVED_NC_000913.3.seqret-converted.embl.gz"));
    if (source.isEmpty())
        GTEST_SKIP() << "shared data sets are missing";
    QTemporaryDir dir;
    // the converted file carries no lineage; without one no signal peptides would be predicted
    QByteArray embl = test::readFileMaybeGzipped(source);
    // The line break in front ties the match to the start of a line. From os + 1 the next break is
    // the end of the organism line, and the lineage goes in right behind it. If the data could not
    // be read, nothing is found and the test stops here.
    const qsizetype os = embl.indexOf("\nOS   ");
    ASSERT_GE(os, 0);
    embl.insert(embl.indexOf('\n', os + 1) + 1,
                "OC   Bacteria; Proteobacteria; Gammaproteobacteria; Enterobacterales;\n"
                "OC   Enterobacteriaceae; Escherichia.\n");
    const QString input = dir.filePath(QStringLiteral("ecoli.embl"));
    {
        QFile f(input);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(embl);
    }
    const ToolRun r =
        runTool({QStringLiteral("-t"), input, dir.filePath(QStringLiteral("gel.png"))});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(dir.filePath(Organism + QStringLiteral(".png"))).size(), QSize(640, 480));
    const MOXSave back = project::readFile(dir.filePath(Organism + QStringLiteral(".mox")));
    // Lower bounds only, so small changes in the predictions do not fail the test.
    EXPECT_GT(back.getAllProteins().size(), 4000);
    ASSERT_EQ(back.getGroups().size(), 2);
    EXPECT_GT(back.getGroups()[0].getExpProteins().size(), 100); // membrane proteins
    EXPECT_GT(back.getGroups()[1].getExpProteins().size(), 100); // secreted proteins
}
