// The generator executable run over a small directory of real FASTA and EMBL files.

#include "analysis/ModelFiles.h"
#include "io/MOXExport.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace spotrix;

namespace {

void copyTo(const QByteArray& bytes, const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray fixture(const QString& relative)
{
    QFile f(test::fixturePath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The status -1 stands for a program that did not exit normally, so a crash cannot pass for the
// expected status 1.
struct Result {
    int status = -1;
    QString out;
    QString err;
};

// The answers are written to standard input ahead of the questions, and the channel is then
// closed. A program that asks for more than was supplied meets the end of its input instead of
// waiting for the time limit.
Result runGenerator(const QStringList& args, const QByteArray& answers)
{
    QProcess process;
    process.start(QStringLiteral(MOXGENERATOR_EXE), args);
    process.write(answers);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Every test starts with four input files and a folder of model files, but without an output
// folder, so the first question of a run is whether to create it. The names matter: output files
// are numbered by the place of the input in name order, here AE017046.embl 0, ecoli.faa 1,
// junk.txt 2 and two-entries.embl 3. Adding an input can therefore shift the numbers the tests
// expect.
class MOXgeneratorRun : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("in")));
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("models")));
        copyTo(fixture(QStringLiteral("io/embl/AE017046.embl")),
               in(QStringLiteral("AE017046.embl")));
        copyTo(fixture(QStringLiteral("io/fasta/ecoli-refseq-excerpt.faa")),
               in(QStringLiteral("ecoli.faa")));
        copyTo("nothing to read\n", in(QStringLiteral("junk.txt")));
        copyTo(fixture(QStringLiteral("io/embl/two-entries.embl")),
               in(QStringLiteral("two-entries.embl")));
        // All four model files are laid out, so the run with -sp finds a complete folder.
        for (const QString& name : {models::GramNegativeFile, models::GramPositiveFile,
                                    models::EukaryaFile, models::HelixFile})
            copyTo(models::modelFileBytes(std::nullopt, name), QDir(models()).filePath(name));
    }

    // Without a name this is the folder itself, as with out(). Messages are compared with these
    // paths, so the program must print them just as they were passed.
    QString in(const QString& name = {}) const
    {
        return name.isEmpty() ? dir_.filePath(QStringLiteral("in"))
                              : QDir(dir_.filePath(QStringLiteral("in"))).filePath(name);
    }
    // Hides the namespace of the same name inside this class for plain use, but models::HelixFile
    // still works, because lookup before :: ignores functions.
    QString models() const { return dir_.filePath(QStringLiteral("models")); }
    QString out(const QString& name = {}) const
    {
        return name.isEmpty() ? dir_.filePath(QStringLiteral("out"))
                              : QDir(dir_.filePath(QStringLiteral("out"))).filePath(name);
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(MOXgeneratorRun, WritesOneListPerOrganismWithPredictions)
{
    const Result r = runGenerator({QStringLiteral("-sp"), models(), in(), out()}, "y\n");
    ASSERT_EQ(r.status, 0) << qPrintable(r.out) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Output directory ") + out() +
                               QStringLiteral(" does not exist.\nCreate directory ?\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Parsing: ") + in(QStringLiteral("AE017046.embl"))));
    EXPECT_TRUE(r.out.contains(QStringLiteral(
        "Predicting signal peptides for: Yersinia pestis biovar Microtus str. 91001")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Predicting membrane helices...")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Creating file ") +
                               out(QStringLiteral("MOX0000.mox")) +
                               QStringLiteral(". The file contains 10 proteins")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("File ") + in(QStringLiteral("junk.txt")) +
                               QStringLiteral(" does not contain any protein sequence.")));

    QStringList files = QDir(out()).entryList(QDir::Files, QDir::Name);
    // Number 2 is left out because junk.txt gives no proteins; a file without a list still uses up
    // its number.
    EXPECT_EQ(files, (QStringList{QStringLiteral("MOX0000.mox"), QStringLiteral("MOX0001.mox"),
                                  QStringLiteral("MOX0003.mox"), QStringLiteral("mapping.obj"),
                                  QStringLiteral("mapping.txt")}));
    QFile mapping(out(QStringLiteral("mapping.txt")));
    ASSERT_TRUE(mapping.open(QIODevice::ReadOnly));
    // Organism, three tabs and file name on each line. The second line starts with the tabs
    // because the proteins from ecoli.faa come without an organism.
    EXPECT_EQ(mapping.readAll(),
              QByteArray("Yersinia pestis biovar Microtus str. 91001\t\t\tMOX0000.mox\n"
                         "\t\t\tMOX0001.mox\n"
                         "Enteroctopus dofleini\t\t\tMOX0003.mox\n"));

    const QList<ProteinPtr> yersinia = MOXExport::loadFromFile(out(QStringLiteral("MOX0000.mox")));
    ASSERT_EQ(yersinia.size(), 10);
    for (const ProteinPtr& p : yersinia) {
        EXPECT_EQ(p->getOrganism(), QStringLiteral("Yersinia pestis biovar Microtus str. 91001"));
        EXPECT_GE(p->getTMhelices(), 0);
        EXPECT_GE(p->getCleavageProbability(), 0.0f);
        EXPECT_GT(p->getMass(), 1000.0f);
    }
    EXPECT_EQ(MOXExport::getSize(out(QStringLiteral("MOX0001.mox"))), 3);
    EXPECT_EQ(MOXExport::getSize(out(QStringLiteral("MOX0003.mox"))), 3);
}

TEST_F(MOXgeneratorRun, AnswerNoLeavesTheOutputAlone)
{
    // This first run fills the folder, so the second one asks about deleting files instead of
    // creating the folder.
    ASSERT_EQ(runGenerator({in(), out()}, "y\n").status, 0);
    const QByteArray before = [this] {
        QFile f(out(QStringLiteral("MOX0000.mox")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const Result r = runGenerator({in(), out()}, "n\n");
    // Declining is a regular end with status 0, unlike giving no answer at all.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Directory ") + out() +
                               QStringLiteral(" is not empty !\nDelete all files ?")));
    QFile f(out(QStringLiteral("MOX0000.mox")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// The second copy holds the same ten proteins. They are appended to the list of their organism
// without removing duplicates, so 10 and 10 make 20, both in the stored size and in the list as
// loaded.
TEST_F(MOXgeneratorRun, FilesOfOneOrganismGoToOneList)
{
    copyTo(fixture(QStringLiteral("io/embl/AE017046.embl")),
           in(QStringLiteral("AE017046-again.embl")));
    const Result r = runGenerator({in(), out()}, "y\n");
    ASSERT_EQ(r.status, 0) << qPrintable(r.out) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Appending 10 proteins to file ") +
                               out(QStringLiteral("MOX0000.mox"))));
    EXPECT_EQ(MOXExport::getSize(out(QStringLiteral("MOX0000.mox"))), 20);
    EXPECT_EQ(MOXExport::getOrganism(out(QStringLiteral("MOX0000.mox"))),
              QStringLiteral("Yersinia pestis biovar Microtus str. 91001"));
    EXPECT_EQ(MOXExport::loadFromFile(out(QStringLiteral("MOX0000.mox"))).size(), 20);
}

TEST_F(MOXgeneratorRun, FileFailingPartWayIsNotWrittenAndTheRunFails)
{
    // good records, then a line of zeros too long to be read (a sparse file: small on disk)
    for (const QString& name : {QStringLiteral("broken.embl"), QStringLiteral("broken.faa")}) {
        copyTo(fixture(name.endsWith(QLatin1String(".embl"))
                           ? QStringLiteral("io/embl/AE017046.embl")
                           : QStringLiteral("io/fasta/ecoli-refseq-excerpt.faa")),
               in(name));
        QFile f(in(name));
        // ReadWrite keeps the records already copied. The added 65 MiB of zeros hold no line break
        // and so form one line.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() + (qint64(65) << 20)));
    }
    const Result r = runGenerator({in(), out()}, "y\n");
    // One unreadable input is enough for status 1, although the run carries on with the others.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("IOException: Error reading EMBL-file ") +
                               in(QStringLiteral("broken.embl"))))
        << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("IOException: Error reading FASTA-file ") +
                               in(QStringLiteral("broken.faa"))))
        << qPrintable(r.err);
    // the other files are written as before; nothing of the broken ones (indices 1 and 2)
    EXPECT_EQ(QDir(out()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("MOX0000.mox"), QStringLiteral("MOX0003.mox"),
                           QStringLiteral("MOX0005.mox"), QStringLiteral("mapping.obj"),
                           QStringLiteral("mapping.txt")}));
    // Broken.embl holds the same organism's records, so 20 here would mean that those read before
    // the failure had been added.
    EXPECT_EQ(MOXExport::getSize(out(QStringLiteral("MOX0000.mox"))), 10);

    // Here input and output are single files, not folders. The output folder exists from the run
    // above, so a missing folder cannot be why the file is absent.
    const QString single = out(QStringLiteral("single.mox"));
    EXPECT_EQ(runGenerator({in(QStringLiteral("broken.faa")), single}, {}).status, 1);
    EXPECT_FALSE(QFile::exists(single));
}

TEST_F(MOXgeneratorRun, OnlyRegularFilesAreRead)
{
    // a named pipe would block the run for ever
    ASSERT_EQ(mkfifo(in(QStringLiteral("pipe.embl")).toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir(in()).mkdir(QStringLiteral("folder")));
    const Result r = runGenerator({in(), out()}, "y\n");
    ASSERT_EQ(r.status, 0) << qPrintable(r.out) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Skipping ") + in(QStringLiteral("pipe.embl")) +
                               QStringLiteral(": not a regular file")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Skipping ") + in(QStringLiteral("folder")) +
                               QStringLiteral(": not a regular file")));
    // The skipped entries do not disturb the rest: the first list still has its ten proteins.
    EXPECT_EQ(MOXExport::getSize(out(QStringLiteral("MOX0000.mox"))), 10);
}

TEST_F(MOXgeneratorRun, FailuresEndWithStatusOne)
{
    // Too few arguments, then an input folder that does not exist. Neither run is given an answer,
    // since both should fail without one.
    EXPECT_EQ(runGenerator({QStringLiteral("only-one")}, {}).status, 1);
    EXPECT_EQ(runGenerator({dir_.filePath(QStringLiteral("nowhere")), out()}, {}).status, 1);
    EXPECT_EQ(runGenerator({in(), out()}, {}).status, 1); // no answer to the question
}
