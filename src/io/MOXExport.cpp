/*
 * Turns sequence files into protein-list files and reads those lists back. main checks the
 * arguments and hands over to generateMOXData, which passes each input through sequences2MOX
 * (parse, then signal peptides) and predictMembraneHelices before write2File or append2File stores
 * it. The order matters: the helix step skips the peptide that the signal step recorded.
 * recordBytes and load are two halves of one format and must change together, while getSize,
 * getOrganism and append2File rely on fixed offsets in the header. Failures travel as exceptions
 * up to generateMOXData, which turns them into a message and exit status 1.
 */
#include "io/MOXExport.h"

#include "analysis/ModelFiles.h"
#include "analysis/phmm/TMHSearch.h"
#include "analysis/sigpep/SearchMatrix.h"
#include "io/EmblProteinParser.h"
#include "io/FASTAProteinParser.h"
#include "io/FileType.h"
#include "io/ProgressListener.h"
#include "model/BigEndian.h"
#include "model/Errors.h"
#include "model/ObjectStream.h"
#include "model/extProtein.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <iostream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace spotrix {

namespace {

constexpr int Marker = 1;
// Longest stretch from the start of a sequence that the signal-peptide scan looks at; a shorter
// sequence is scanned whole.
constexpr int ScannedResidues = 80;
// The largest protein list read back; a proteome takes a few megabytes.
constexpr qint64 MaxListBytes = 512LL * 1024 * 1024;
// Header organism of a single-file run, whatever organism the proteins themselves carry.
const QString UnknownOrganism = QStringLiteral("unknown organism");

const char* const Usage =
    "USAGE: MOXgenerator [-sp matrices] in out\n\nRequired:\nin\tDirectory to read EMBL-files "
    "from\nout\tDirectory to write MOX-files\n\nOptional\n-sp\tInclude signal peptide "
    "prediction. PWM matrices will be searched in directory MATRICES";

void say(std::ostream& stream, const QString& text)
{
    // std::endl flushes, so a question is visible before ask() blocks on the input.
    stream << text.toStdString() << std::endl;
}

// End of input is kept apart from a refusal because the two lead to different exit statuses.
enum class Answer { Yes, No, Failed };

Answer ask(const MOXExport::Console& console, const QString& question)
{
    say(console.out, question);
    std::string line;
    // Fails only when no character could be read; a last line without a line break still counts as
    // an answer.
    if (!std::getline(console.in, line)) {
        say(console.err, QStringLiteral("Input error"));
        return Answer::Failed;
    }
    // Input with CR LF line ends leaves the CR in the line; without this step "y\r" would count as
    // a no.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // "Y", "yes" and an empty line all mean no, so nothing is created or deleted by a careless key
    // press.
    return line == "y" ? Answer::Yes : Answer::No;
}

// The exit status when the user does not answer yes: 0 after no, 1 when no answer could be read.
std::optional<int> exitUnlessYes(const MOXExport::Console& console, const QString& question)
{
    switch (ask(console, question)) {
    case Answer::Yes:
        return std::nullopt;
    case Answer::No:
        return 0;
    case Answer::Failed:
        break;
    }
    return 1;
}

QString fourDigits(int i)
{
    // Pads with zeros to at least four digits and never cuts: 7 gives "0007", 12345 gives "12345".
    return QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
}

QString canonical(const QString& path)
{
    // The canonical path has symbolic links and ".." resolved, so two spellings of one directory
    // compare equal. It is empty for a path that does not exist, hence the fallback to the
    // absolute path.
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

// The output directory must neither be the input directory nor hold it: deleting its files
// would delete the input.
bool outputHoldsInput(const QString& in, const QString& out)
{
    const QString i = canonical(in);
    const QString o = canonical(out);
    // The slash keeps a mere name prefix from matching: for input /data/embl, output /data holds
    // it, but output /data/em does not. The root directory already ends in a slash and must not
    // get a second one.
    return i == o || i.startsWith(o.endsWith(QLatin1Char('/')) ? o : o + QLatin1Char('/'));
}

void writeTo(QIODevice& device, const QByteArray& bytes, const QString& path)
{
    // A short write counts as a failure just like the -1 of a write error, so no caller goes on
    // with a half-written record.
    if (device.write(bytes) != bytes.size())
        throw IoError(path.toStdString() + ": " + device.errorString().toStdString());
}

} // namespace

MOXExport::Console MOXExport::standardConsole()
{
    return Console{std::cin, std::cout, std::cerr};
}

int MOXExport::main(const QStringList& args, const Console& console)
{
    QString in;
    QString out;
    std::optional<QString> matrices;
    // Only these two shapes are accepted, with "-sp" in front; args holds no program name.
    if (args.size() == 2) {
        in = args[0];
        out = args[1];
    } else if (args.size() == 4 && args[0] == QLatin1String("-sp")) {
        matrices = args[1];
        in = args[2];
        out = args[3];
    } else {
        console.out << Usage << std::endl;
        return 1;
    }
    if (!QFileInfo::exists(in)) {
        say(console.out, QStringLiteral("Can not find input directory: ") + in + QStringLiteral(" !"));
        return 1;
    }
    if (matrices && !QFileInfo::exists(*matrices)) {
        say(console.out, QStringLiteral("Can not find matrices directory: ") + *matrices + QStringLiteral(" !"));
        return 1;
    }
    // This comes after the input checks, so a mistyped input path never leaves a new output
    // directory behind.
    if (!QFileInfo::exists(out)) {
        if (const auto status = exitUnlessYes(console, QStringLiteral("Output directory ") + out
                + QStringLiteral(" does not exist.\nCreate directory ?")))
            return *status;
        // mkdir creates the last level only; a missing parent directory ends the run here.
        if (!QDir().mkdir(out)) {
            say(console.err, QStringLiteral("IOException: cannot create ") + out);
            return 1;
        }
    }
    // With -sp the helix model is looked for beside the matrices, otherwise under its bare name.
    // Helix prediction is therefore tried in both cases.
    const QString tmh = matrices ? QDir(*matrices).filePath(models::HelixFile) : models::HelixFile;
    return generateMOXData(in, out, matrices, extProtein::AUTO, tmh, nullptr, console);
}

int MOXExport::generateMOXData(const QString& in, const QString& out,
    const std::optional<QString>& matrices, int group, const std::optional<QString>& tmh,
    ProgressListener* listener, const Console& console)
{
    const QFileInfo inInfo(in);
    const QFileInfo outInfo(out);

    if (inInfo.isDir() && outInfo.isDir()) {
        // Must come before the clearing below, which would otherwise be able to delete the input
        // files.
        if (outputHoldsInput(in, out)) {
            say(console.out, QStringLiteral("Output directory ") + out
                    + QStringLiteral(" must neither be nor contain the input directory !"));
            return 1;
        }
        QDir outDir(out);
        // Hidden and system entries are listed too, so the directory counts as empty only when
        // nothing at all is in it. The same filter lists the input directory further down.
        const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        const QStringList present = outDir.entryList(all, QDir::Name);
        bool failed = false;
        if (!present.isEmpty()) {
            if (const auto status = exitUnlessYes(console, QStringLiteral("Directory ") + out
                    + QStringLiteral(" is not empty !\nDelete all files ?")))
                return *status;
            for (const QString& name : present) {
                const QString path = outDir.filePath(name);
                // a subdirectory goes only when it is empty
                const bool removed = QFileInfo(path).isDir() ? outDir.rmdir(name) : QFile::remove(path);
                // A subdirectory that still has content stays and is not counted as a failure;
                // only an entry that is not a directory stops the run.
                if (!removed && !QFileInfo(path).isDir()) {
                    say(console.err, QStringLiteral("IOException: cannot delete ") + path);
                    // The loop goes on after a failure, so the user sees every file that could not
                    // be deleted before the run ends.
                    failed = true;
                }
            }
            if (failed)
                return 1;
        }

        try {
            // A QSaveFile shows up under its final name only at commit(). A run that breaks off in
            // the loop therefore leaves no mapping.txt, although the list files finished so far
            // remain.
            QSaveFile mapping(outDir.filePath(QStringLiteral("mapping.txt")));
            if (!mapping.open(QIODevice::WriteOnly))
                throw IoError(mapping.fileName().toStdString() + ": " + mapping.errorString().toStdString());
            QHash<QString, QString> map;
            // Kept beside the hash because QHash has no defined order, and both index files need
            // one.
            QStringList organisms;                 // in the order first met
            QSet<QString> written;
            // Sorted by name, which fixes the file numbers and the order in which records of one
            // organism are joined.
            const QStringList names = QDir(in).entryList(all, QDir::Name);
            for (int i = 0; i < names.size(); ++i) {
                const QString path = QDir(in).filePath(names[i]);
                // a pipe or device would block the run or never end: only files are read
                if (!QFileInfo(path).isFile()) {
                    say(console.out, QStringLiteral("Skipping ") + path +
                                         QStringLiteral(": not a regular file"));
                    continue;
                }
                std::optional<QList<ProteinPtr>> proteins;
                try {
                    // Empty for an unknown file type or a file without proteins, which is reported
                    // below but is no failure; a read error throws instead.
                    proteins = sequences2MOX(path, matrices, group, console);
                } catch (const IoError& e) {
                    // nothing of a file that could not be read to its end is written
                    say(console.err, QStringLiteral("IOException: ") + QString::fromUtf8(e.what()));
                    // The run continues with the other files, but the exit status will be 1.
                    failed = true;
                    continue;
                }
                // The result is ignored on purpose: without a readable helix model the proteins
                // are still written, with the helix counts they already had.
                if (tmh && proteins)
                    (void)predictMembraneHelices(*proteins, *tmh, listener, console);
                if (!proteins || proteins->isEmpty()) {
                    say(console.out, QStringLiteral("File ") + path
                            + QStringLiteral(" does not contain any protein sequence."));
                    continue;
                }
                // The first protein speaks for the whole file: all its proteins go into the list
                // of this organism.
                const QString organism = proteins->first()->getOrganism();
                QString fileName = map.value(organism);
                if (!map.contains(organism)) {
                    // The number is the position in the directory listing, skipped entries
                    // included, so numbers can have gaps. If entry 0 is a subdirectory and entries
                    // 1 and 3 hold the same organism, entry 1 creates MOX0001.mox and entry 3 is
                    // appended to it.
                    fileName = QStringLiteral("MOX") + fourDigits(i) + QStringLiteral(".mox");
                    map.insert(organism, fileName);
                    organisms << organism;
                    writeTo(mapping, (organism + QStringLiteral("\t\t\t") + fileName + QLatin1Char('\n')).toUtf8(),
                        mapping.fileName());
                }
                const QString target = outDir.filePath(fileName);
                // only a file of this run is appended to, never one left from an earlier run
                if (written.contains(fileName)) {
                    append2File(target, *proteins, console);
                } else {
                    write2File(target, *proteins, organism, console);
                    // Recorded only after write2File has returned, since append2File needs a
                    // complete file with a valid header.
                    written.insert(fileName);
                }
            }
            if (!mapping.commit())
                throw IoError(mapping.fileName().toStdString() + ": " + mapping.errorString().toStdString());

            ObjectWriter index(QStringLiteral("OrganismFileMap"));
            QStringList files;
            // Walks the ordered list rather than the hash, so that file k belongs to organism k in
            // the two string lists.
            for (const QString& organism : organisms)
                files << map.value(organism);
            index.writeStringList(organisms);
            index.writeStringList(files);
            QSaveFile obj(outDir.filePath(QStringLiteral("mapping.obj")));
            if (!obj.open(QIODevice::WriteOnly))
                throw IoError(obj.fileName().toStdString() + ": " + obj.errorString().toStdString());
            writeTo(obj, index.bytes(), obj.fileName());
            if (!obj.commit())
                throw IoError(obj.fileName().toStdString() + ": " + obj.errorString().toStdString());
            // A run that wrote no list at all also returns 1, even when no single step failed.
            return failed || written.isEmpty() ? 1 : 0;
        } catch (const std::exception& e) {
            say(console.err, QStringLiteral("IOException: ") + QString::fromUtf8(e.what()));
            return 1;
        }
    }

    // The output may be missing or an existing file, which is replaced without a question.
    if (inInfo.isFile() && !outInfo.isDir()) {
        try {
            std::optional<QList<ProteinPtr>> proteins = sequences2MOX(in, matrices, group, console);
            if (tmh && proteins)
                (void)predictMembraneHelices(*proteins, *tmh, listener, console);
            if (!proteins)
                return 1;
            write2File(out, *proteins, UnknownOrganism, console);
        } catch (const std::exception& e) {
            say(console.err, QStringLiteral("IOException: ") + QString::fromUtf8(e.what()));
            return 1;
        }
        return 0;
    }
    // The remaining combinations, such as a file as input with a directory as output, end here
    // without a message.
    return 1;
}

std::optional<QList<ProteinPtr>> MOXExport::sequences2MOX(const QString& file,
    const std::optional<QString>& matrices, int group, const Console& console)
{
    QList<ProteinPtr> list;
    switch (detectFileType(QFileInfo(file))) {
    case FileType::Embl: {
        say(console.out, QStringLiteral("Parsing: ") + file);
        EmblProteinParser parser{QFileInfo(file)};
        parser.start();
        // Asked before the list is taken, so proteins parsed ahead of a read error are dropped
        // with the exception.
        if (parser.readFailed())
            throw IoError("Error reading EMBL-file " + file.toStdString());
        list = parser.getList();
        break;
    }
    case FileType::Fasta: {
        FASTAProteinParser parser{QFileInfo(file)};
        parser.start();
        if (parser.readFailed())
            throw IoError("Error reading FASTA-file " + file.toStdString());
        list = parser.getList();
        break;
    }
    default:
        return std::nullopt;
    }
    if (list.isEmpty())
        return std::nullopt;
    // Done here rather than by the caller, so the cleavage data is in place when
    // predictMembraneHelices gets the list.
    if (matrices)
        predictSignalPeptides(list, *matrices, group, console);
    return list;
}

void MOXExport::predictSignalPeptides(const QList<ProteinPtr>& list, const QString& matrices,
    int group, const Console& console)
{
    if (list.isEmpty())
        return;
    // the file order of the three matrices; the first that cannot be read stops the step
    const std::array<QString, 3> files{models::GramNegativeFile, models::GramPositiveFile, models::EukaryaFile};
    // All three matrices are loaded before the first protein is touched; this is what keeps the
    // list unchanged when one of them is unreadable.
    std::vector<sigpep::SearchMatrix> read;
    for (const QString& name : files) {
        try {
            read.push_back(models::readSearchMatrix(models::modelFileBytes(matrices, name)));
        } catch (const std::exception& e) {
            say(console.err, QStringLiteral("Error opening PWM-matrix: ") + QString::fromUtf8(e.what()));
            return;
        }
    }
    // The indexes follow the order of files above. The references are taken only after the last
    // push_back, because a growing vector would move its elements and leave them dangling.
    const sigpep::SearchMatrix& gramn = read[0];
    const sigpep::SearchMatrix& gramp = read[1];
    const sigpep::SearchMatrix& eukarya = read[2];

    say(console.out, QStringLiteral("Predicting signal peptides for: ") + list.first()->getOrganism());
    for (const ProteinPtr& protein : list) {
        const auto* ext = dynamic_cast<const extProtein*>(protein.get());
        // With AUTO an extProtein supplies its own group and a plain Protein is treated as GRAMP;
        // any other value of group overrides both.
        const int g = group == extProtein::AUTO ? (ext ? ext->getOrganismGroup() : extProtein::GRAMP) : group;
        const sigpep::SearchMatrix* matrix = g == extProtein::GRAMP ? &gramp
            : g == extProtein::GRAMN                             ? &gramn
            : g == extProtein::EUKARYA                           ? &eukarya
                                                                 : nullptr;
        // A group without a matrix keeps its earlier cleavage values, but the protein is still
        // recalculated at the end.
        if (!matrix)
            continue;
        const QString& sequence = protein->getAAsequence();
        const QStringView s = QStringView(sequence).left(ScannedResidues);
        const int length = int(s.size());
        const int w = matrix->getSequenceLength();
        // Only a score above -100 is taken. A sequence too short for the loop to run keeps this
        // value and position 0, and position 0 is never treated as cleaved by
        // predictMembraneHelices.
        double best = -100.0;
        int bestpos = 0;
        for (int j = 0; j < length - w - 1; ++j) {
            const double score = matrix->getRawScore(s.mid(j, w));
            // Each window of w residues is scored on its own; on equal scores the first window
            // wins because the comparison is strict.
            if (score > best) {
                best = score;
                // Converts the window start into the number of residues in front of the mature
                // protein. A best window at j = 10 with a matrix cleavage position of 14 gives 25,
                // and the mature part then starts at index 25.
                bestpos = j + matrix->getCleavagePosition() + 1;
            }
        }
        // Windows compete by raw score, but the normalized one is stored, as the probability that
        // the helix step compares with 0.5.
        protein->setCleavagePosition(bestpos, static_cast<float>(matrix->raw2normalizedScore(best)));
    }
    // The mature pI and MW depend on the cleavage position, so this must follow the scan. A
    // protein that cannot be recalculated is reported and the rest go on.
    for (const ProteinPtr& protein : list) {
        try {
            protein->recalculate();
        } catch (const std::exception& e) {
            say(console.err, protein->getShortName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    }
}

bool MOXExport::predictMembraneHelices(const QList<ProteinPtr>& list, const QString& tmh,
    ProgressListener* listener, const Console& console)
{
    // Optional only so that it can be built inside the try block and used after it.
    std::optional<phmm::TMHSearch> search;
    try {
        QFile file(tmh);
        if (!file.open(QIODevice::ReadOnly))
            throw IoError(tmh.toStdString() + ": " + file.errorString().toStdString());
        search.emplace(models::readTMHSearch(models::readBounded(file)));
    } catch (const std::exception& e) {
        say(console.err, QString::fromUtf8(e.what()));
        return false;
    }
    say(console.out, QStringLiteral("Predicting membrane helices..."));
    // Each protein is searched by exactly one thread and written only by it; the search
    // itself keeps no state.
    const qsizetype n = list.size();
    // One slot per protein: threads write to different elements and need no lock, and the messages
    // come out in list order later.
    std::vector<QString> failures(static_cast<std::size_t>(n));
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        // The atomic increment hands out each index once, so a thread that is done with a short
        // protein simply takes the next one. Every thread stops at its first index of n or more.
        for (qsizetype i; (i = next++) < n;) {
            const ProteinPtr& protein = list[i];
            // Cleavage data must not change while this runs. For position 25 with probability 0.8
            // in a protein of 300 residues, the last 275 are searched; below 0.5 all 300 are.
            const QString& sequence = protein->getAAsequence();
            // a predicted signal peptide is not searched: only the mature protein is
            const bool cleaved = protein->getCleavageProbability() >= 0.5f
                && protein->getCleavagePosition() > 0
                && protein->getCleavagePosition() <= sequence.size();
            const QStringView searched = cleaved
                ? QStringView(sequence).mid(protein->getCleavagePosition())
                : QStringView(sequence);
            try {
                const std::size_t helices = search->searchTMH(searched).size();
                // The count is capped at the largest qint16 value, since a plain cast could turn a
                // larger one negative.
                protein->setTMhelices(static_cast<qint16>(std::min<std::size_t>(helices, 32767)));
            } catch (const std::exception& e) {
                // Caught inside the thread because an exception leaving a thread function ends the
                // whole program. The protein keeps its previous helix count.
                failures[static_cast<std::size_t>(i)] = protein->getShortName() + QStringLiteral(": ")
                    + QString::fromUtf8(e.what());
            }
        }
    };
    // hardware_concurrency() may return 0 when the number is unknown; the lower bound turns that
    // into 1.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<std::thread> helpers;
    // The calling thread works too, so one helper fewer is started, and never more than there are
    // proteins: 8 threads and 3 proteins give 2 helpers.
    for (unsigned t = 1; t < threads && t < n; ++t)
        helpers.emplace_back(work);
    work();
    // The helpers use local variables by reference, so they must all be finished before failures
    // is read and the function returns.
    for (std::thread& helper : helpers)
        helper.join();
    for (const QString& failure : failures)
        if (!failure.isEmpty())
            say(console.err, failure);
    // Reported once, after all the work, with the number of proteins; there are no steps in
    // between.
    if (listener)
        listener->setProgress(int(std::min<qsizetype>(n, std::numeric_limits<int>::max())));
    return true;
}

// Field order and types must match load() exactly, since a record carries no tags or length of its
// own. Its size is 40 bytes plus the characters of the three texts: with texts of 6, 20 and 4
// characters it takes 70 bytes.
QByteArray MOXExport::recordBytes(const Protein& p)
{
    BigEndianWriter w;
    w.writeLatin1WithLength(p.getAccNo());
    w.writeLatin1WithLength(p.getName());
    w.writeLatin1WithLength(p.getShortName());
    w.writeFloat(p.getIEP());
    w.writeFloat(p.getMass());
    w.writeFloat(p.getCleavedIEP());
    w.writeFloat(p.getCleavedMW());
    w.writeInt(p.getCleavagePosition());
    w.writeFloat(p.getCleavageProbability());
    w.writeInt(p.getTMhelices());
    return w.take();
}

void MOXExport::write2File(const QString& file, const QList<ProteinPtr>& list,
    const QString& organism, const Console& console)
{
    say(console.out, QStringLiteral("Creating file ") + file + QStringLiteral(". The file contains ")
            + QString::number(list.size()) + QStringLiteral(" proteins"));
    // The count lies at byte 4 and the organism length at byte 8, where append2File, getSize and
    // getOrganism expect them. An organism of 16 characters puts the first record at byte 28.
    BigEndianWriter header;
    header.writeInt(Marker);
    header.writeCount(list.size());
    header.writeLatin1WithLength(organism);
    // An existing file of this name stays intact until commit(), so a failed write does not cost
    // the old list.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw IoError(file.toStdString() + ": " + out.errorString().toStdString());
    writeTo(out, header.data(), file);
    for (const ProteinPtr& p : list)
        writeTo(out, recordBytes(*p), file);
    if (!out.commit())
        throw IoError(file.toStdString() + ": " + out.errorString().toStdString());
}

void MOXExport::append2File(const QString& file, const QList<ProteinPtr>& list,
    const Console& console)
{
    say(console.out, QStringLiteral("Appending ") + QString::number(list.size())
            + QStringLiteral(" proteins to file ") + file);
    // Unlike write2File this changes the file in place.
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        throw IoError(file.toStdString() + ": " + f.errorString().toStdString());
    const QByteArray headBytes = f.read(8);
    BigEndianReader head(headBytes);
    (void)head.readInt();
    // Widened to 64 bits so that adding the new proteins below cannot overflow.
    const std::int64_t count = head.readInt();
    if (count < 0)
        throw FormatError(file.toStdString() + ": negative protein count");
    // Records and new count are both encoded before the file is changed, so an exception while
    // encoding leaves it as it was.
    QByteArray records;
    for (const ProteinPtr& p : list)
        records += recordBytes(*p);
    BigEndianWriter total;
    total.writeCount(count + list.size());
    // The records go in before the count. If writing them fails, the old count still describes the
    // old records, and load() stops before the extra bytes.
    if (!f.seek(f.size()))
        throw IoError(file.toStdString() + ": " + f.errorString().toStdString());
    writeTo(f, records, file);
    // Byte 4 is the count, right behind the marker. It is overwritten with the total, such as 345
    // for 300 old and 45 new proteins, in the same four bytes.
    if (!f.seek(4))
        throw IoError(file.toStdString() + ": " + f.errorString().toStdString());
    writeTo(f, total.data(), file);
    // Buffered data could otherwise fail to be written when the file closes, where nobody would
    // notice the error.
    if (!f.flush())
        throw IoError(file.toStdString() + ": " + f.errorString().toStdString());
}

void MOXExport::load(QList<ProteinPtr>& list, QIODevice& in)
{
    const QByteArray bytes = readAllBounded(in, MaxListBytes);
    BigEndianReader r(bytes);
    (void)r.readInt();
    const std::int32_t count = r.readInt();
    if (count < 0)
        throw FormatError("negative protein count " + std::to_string(count));
    // Stored once per file and given to every protein, because the records hold no organism.
    const QString organism = r.readLatin1WithLength();
    // No space is reserved for count up front: the list grows with the records really present, so
    // a damaged count cannot ask for a huge allocation.
    for (std::int32_t i = 0; i < count; ++i) {
        auto p = std::make_shared<Protein>();
        p->setAccNo(r.readLatin1WithLength());
        p->setName(r.readLatin1WithLength());
        p->setShortName(r.readLatin1WithLength());
        p->setOrganism(organism);
        p->setIEP(r.readFloat());
        p->setMass(r.readFloat());
        p->setCleavedIEP(r.readFloat());
        p->setCleavedMW(r.readFloat());
        // Read into variables first: C++ leaves the order of argument evaluation open, and two
        // reads inside one call could swap position and probability.
        const int position = r.readInt();
        const float probability = r.readFloat();
        p->setCleavagePosition(position, probability);
        p->setTMhelices(static_cast<qint16>(r.readInt()));
        list.append(std::move(p));
    }
}

// The list is local, so unlike with load() the records read before an exception are lost to the
// caller.
QList<ProteinPtr> MOXExport::loadFromStream(QIODevice& in)
{
    QList<ProteinPtr> list;
    list.reserve(10);
    load(list, in);
    return list;
}

QList<ProteinPtr> MOXExport::loadFromFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw IoError(file.toStdString() + ": " + f.errorString().toStdString());
    return loadFromStream(f);
}

int MOXExport::getSize(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw IoError(file.toStdString() + ": " + f.errorString().toStdString());
    // Marker and count are the first 8 bytes, so the cost does not depend on the length of the
    // list.
    const QByteArray head = f.read(8);
    BigEndianReader r(head);
    (void)r.readInt();
    return r.readInt();
}

QString MOXExport::getOrganism(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw IoError(file.toStdString() + ": " + f.errorString().toStdString());
    // Marker, count and organism length take 4 bytes each; the text follows directly, where the
    // next read continues.
    const QByteArray headBytes = f.read(12);
    BigEndianReader head(headBytes);
    (void)head.readInt();
    (void)head.readInt();
    const std::int32_t length = head.readInt();
    // The text cannot be longer than what follows the 12 header bytes, at most 28 in a file of 40.
    // Checking this first keeps a damaged length from requesting a large buffer.
    if (length < 0 || length > f.size() - 12)
        throw FormatError(file.toStdString() + ": bad organism length");
    return QString::fromLatin1(f.read(length));
}

} // namespace spotrix
