#include "io/MOXExport.h"

#include "analysis/ModelFiles.h"
#include "analysis/phmm/TMHSearch.h"
#include "analysis/sigpep/SearchMatrix.h"
#include "io/EmblProteinParser.h"
#include "io/FASTAProteinParser.h"
#include "io/FileType.h"
#include "io/ProgressListener.h"
#include "io/ProteinListWriter.h"
#include "model/BigEndian.h"
#include "model/Errors.h"
#include "model/IEPMWCalculator.h"
#include "model/ObjectStream.h"
#include "model/Workers.h"
#include "model/extProtein.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace spotrix {

namespace {

constexpr int ScannedResidues = 80;
// proteins per range of the worker pool in the prediction steps
constexpr qsizetype PredictionGrain = 16;
constexpr qsizetype ReleaseGrain = 256;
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

// An input file that could not be read to its end: the run goes on with the next file.
class ReadFailure : public IoError {
public:
    using IoError::IoError;
};

// The three signal-peptide matrices, in the order they are read.
struct SignalMatrices {
    sigpep::SearchMatrix gramn;
    sigpep::SearchMatrix gramp;
    sigpep::SearchMatrix eukarya;
};

// Nothing when one cannot be read; the first failure is reported and stops the reading.
std::optional<SignalMatrices> readMatrices(const QString& matrices,
                                           const MOXExport::Console& console)
{
    const std::array<QString, 3> files{models::GramNegativeFile, models::GramPositiveFile,
                                       models::EukaryaFile};
    std::vector<sigpep::SearchMatrix> read;
    for (const QString& name : files) {
        try {
            read.push_back(models::readSearchMatrix(models::modelFileBytes(matrices, name)));
        } catch (const std::exception& e) {
            say(console.err,
                QStringLiteral("Error opening PWM-matrix: ") + QString::fromUtf8(e.what()));
            return std::nullopt;
        }
    }
    return SignalMatrices{std::move(read[0]), std::move(read[1]), std::move(read[2])};
}

// Failures of single proteins, reported in list order once a step is through.
void reportFailures(const std::vector<QString>& failures, const MOXExport::Console& console)
{
    for (const QString& failure : failures)
        if (!failure.isEmpty())
            say(console.err, failure);
}

QString failureOf(const Protein& protein, const std::exception& e)
{
    return protein.getShortName() + QStringLiteral(": ") + QString::fromUtf8(e.what());
}

// Signal peptides searched in the first 80 residues with the matrix of each protein's group,
// then every protein recalculated against table. Each protein is handled by one thread.
void scanSignalPeptides(const QList<ProteinPtr>& list, const SignalMatrices& matrices, int group,
                        const AminoAcidTable& table, const MOXExport::Console& console)
{
    std::vector<QString> failures(std::size_t(list.size()));
    parallelFor(list.size(), PredictionGrain, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            Protein& protein = *list[i];
            const auto* ext = dynamic_cast<const extProtein*>(&protein);
            const int g = group == extProtein::AUTO
                              ? (ext ? ext->getOrganismGroup() : extProtein::GRAMP)
                              : group;
            const sigpep::SearchMatrix* matrix = g == extProtein::GRAMP     ? &matrices.gramp
                                                 : g == extProtein::GRAMN   ? &matrices.gramn
                                                 : g == extProtein::EUKARYA ? &matrices.eukarya
                                                                            : nullptr;
            if (matrix) {
                const QStringView s = QStringView(protein.getAAsequence()).left(ScannedResidues);
                const int length = int(s.size());
                const int w = matrix->getSequenceLength();
                double best = -100.0;
                int bestpos = 0;
                for (int j = 0; j < length - w - 1; ++j) {
                    const double score = matrix->getRawScore(s.mid(j, w));
                    if (score > best) {
                        best = score;
                        bestpos = j + matrix->getCleavagePosition() + 1;
                    }
                }
                protein.setCleavagePosition(bestpos,
                                            static_cast<float>(matrix->raw2normalizedScore(best)));
            }
            // a protein without a matrix keeps its cleavage values but is recalculated too
            try {
                protein.recalculate(table);
            } catch (const std::exception& e) {
                failures[std::size_t(i)] = failureOf(protein, e);
            }
        }
    });
    reportFailures(failures, console);
}

// Nothing when the model file cannot be read; the failure is reported.
std::optional<phmm::TMHSearch> readHelixModel(const QString& tmh, const MOXExport::Console& console)
{
    try {
        QFile file(tmh);
        if (!file.open(QIODevice::ReadOnly))
            throw IoError(tmh.toStdString() + ": " + file.errorString().toStdString());
        return models::readTMHSearch(models::readBounded(file));
    } catch (const std::exception& e) {
        say(console.err, QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// Helix counts of the mature part of every protein. Each protein is searched by one thread and
// written only by it; the search itself keeps no state.
void searchHelices(const QList<ProteinPtr>& list, const phmm::TMHSearch& search,
                   const MOXExport::Console& console)
{
    std::vector<QString> failures(std::size_t(list.size()));
    parallelFor(list.size(), PredictionGrain, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            Protein& protein = *list[i];
            const QString& sequence = protein.getAAsequence();
            // a predicted signal peptide is not searched: only the mature protein is
            const bool cleaved = protein.getCleavageProbability() >= 0.5f &&
                                 protein.getCleavagePosition() > 0 &&
                                 protein.getCleavagePosition() <= sequence.size();
            const QStringView searched =
                cleaved ? QStringView(sequence).mid(protein.getCleavagePosition())
                        : QStringView(sequence);
            try {
                const std::size_t helices = search.searchTMH(searched).size();
                protein.setTMhelices(static_cast<qint16>(std::min<std::size_t>(helices, 32767)));
            } catch (const std::exception& e) {
                failures[std::size_t(i)] = failureOf(protein, e);
            }
        }
    });
    reportFailures(failures, console);
}

// Reads one sequence file batch by batch into sink; false for a file that is neither EMBL nor
// FASTA. @throws ReadFailure when the file fails part way; what sink throws passes through.
bool readBatches(const QString& file, const ProteinBatchSink& sink,
                 const MOXExport::Console& console)
{
    switch (detectFileType(QFileInfo(file))) {
    case FileType::Embl: {
        say(console.out, QStringLiteral("Parsing: ") + file);
        EmblProteinParser parser{QFileInfo(file)};
        parser.start(sink);
        if (parser.readFailed())
            throw ReadFailure("Error reading EMBL-file " + file.toStdString());
        return true;
    }
    case FileType::Fasta: {
        FASTAProteinParser parser{QFileInfo(file)};
        parser.start(sink);
        if (parser.readFailed())
            throw ReadFailure("Error reading FASTA-file " + file.toStdString());
        return true;
    }
    default:
        return false;
    }
}

// One input file through the generator: each batch read gets its predictions and goes to the
// protein-list file at once, so memory does not grow with the file. The list file is opened
// when the first protein names the organism, and stays uncommitted: dropping the job leaves
// no trace of the file in the output.
class ListFileJob {
public:
    using OpenList = std::function<std::unique_ptr<ProteinListWriter>(const QString& organism)>;

    ListFileJob(const std::optional<QString>& matrices, int group,
                const std::optional<QString>& tmh, ProgressListener* listener,
                const MOXExport::Console& console, OpenList open)
        : matrices_(matrices), group_(group), tmh_(tmh), listener_(listener), console_(console),
          open_(std::move(open))
    {
    }

    /// Reads the file; false when it is neither EMBL nor FASTA. @throws ReadFailure, IoError.
    bool run(const QString& file)
    {
        return readBatches(
            file, [this](QList<ProteinPtr>&& batch) { take(batch); }, console_);
    }

    [[nodiscard]] qint64 count() const { return writer_ ? writer_->added() : 0; }
    [[nodiscard]] const QString& organism() const { return organism_; }
    /// Null until the first protein.
    [[nodiscard]] ProteinListWriter* writer() const { return writer_.get(); }

private:
    void begin(const QString& organism)
    {
        organism_ = organism;
        table_ = IEPMWCalculator::table();
        if (matrices_) {
            signalMatrices_ = readMatrices(*matrices_, console_);
            if (signalMatrices_)
                say(console_.out, QStringLiteral("Predicting signal peptides for: ") + organism);
        }
        if (tmh_) {
            helixSearch_ = readHelixModel(*tmh_, console_);
            if (helixSearch_)
                say(console_.out, QStringLiteral("Predicting membrane helices..."));
        }
        writer_ = open_(organism);
    }

    void take(QList<ProteinPtr>& batch)
    {
        if (batch.isEmpty())
            return;
        if (!writer_)
            begin(batch.first()->getOrganism());
        if (signalMatrices_)
            scanSignalPeptides(batch, *signalMatrices_, group_, *table_, console_);
        if (helixSearch_) {
            searchHelices(batch, *helixSearch_, console_);
            if (listener_)
                listener_->setProgress(
                    int(std::min<qint64>(count() + batch.size(), std::numeric_limits<int>::max())));
        }
        writer_->add(batch);
        // done with: the records go on the worker threads too, beside those that made them
        ProteinPtr* proteins = batch.data();
        parallelFor(batch.size(), ReleaseGrain, [proteins](qsizetype begin, qsizetype end) {
            for (qsizetype i = begin; i < end; ++i)
                proteins[i].reset();
        });
    }

    std::optional<QString> matrices_;
    int group_;
    std::optional<QString> tmh_;
    ProgressListener* listener_;
    MOXExport::Console console_;
    OpenList open_;

    QString organism_;
    std::shared_ptr<const AminoAcidTable> table_;
    std::optional<SignalMatrices> signalMatrices_;
    std::optional<phmm::TMHSearch> helixSearch_;
    std::unique_ptr<ProteinListWriter> writer_;
};

void sayWritten(const MOXExport::Console& console, const QString& file, qint64 count, bool created)
{
    if (created)
        say(console.out, QStringLiteral("Creating file ") + file +
                             QStringLiteral(". The file contains ") + QString::number(count) +
                             QStringLiteral(" proteins"));
    else
        say(console.out, QStringLiteral("Appending ") + QString::number(count) +
                             QStringLiteral(" proteins to file ") + file);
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
        if (outputHoldsInput(in, out)) {
            say(console.out, QStringLiteral("Output directory ") + out
                    + QStringLiteral(" must neither be nor contain the input directory !"));
            return 1;
        }
        QDir outDir(out);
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
                if (!removed && !QFileInfo(path).isDir()) {
                    say(console.err, QStringLiteral("IOException: cannot delete ") + path);
                    failed = true;
                }
            }
            if (failed)
                return 1;
        }

        try {
            QSaveFile mapping(outDir.filePath(QStringLiteral("mapping.txt")));
            if (!mapping.open(QIODevice::WriteOnly))
                throw IoError(mapping.fileName().toStdString() + ": " + mapping.errorString().toStdString());
            QHash<QString, QString> map;
            QStringList organisms;                 // in the order first met
            QSet<QString> written;
            const QStringList names = QDir(in).entryList(all, QDir::Name);
            for (int i = 0; i < names.size(); ++i) {
                const QString path = QDir(in).filePath(names[i]);
                // a pipe or device would block the run or never end: only files are read
                if (!QFileInfo(path).isFile()) {
                    say(console.out, QStringLiteral("Skipping ") + path +
                                         QStringLiteral(": not a regular file"));
                    continue;
                }
                QString fileName;
                bool created = false;
                ListFileJob job(
                    matrices, group, tmh, listener, console, [&](const QString& organism) {
                        fileName = map.contains(organism) ? map.value(organism)
                                                          : QStringLiteral("MOX") + fourDigits(i) +
                                                                QStringLiteral(".mox");
                        const QString target = outDir.filePath(fileName);
                        // only a file of this run is appended to, never one left
                        // from an earlier run
                        created = !written.contains(fileName);
                        return created ? ProteinListWriter::create(target, organism)
                                       : ProteinListWriter::append(target);
                    });
                try {
                    job.run(path);
                } catch (const ReadFailure& e) {
                    // nothing of a file that could not be read to its end is written
                    say(console.err, QStringLiteral("IOException: ") + QString::fromUtf8(e.what()));
                    failed = true;
                    continue;
                }
                if (job.count() == 0) {
                    say(console.out, QStringLiteral("File ") + path
                            + QStringLiteral(" does not contain any protein sequence."));
                    continue;
                }
                const QString& organism = job.organism();
                if (!map.contains(organism)) {
                    map.insert(organism, fileName);
                    organisms << organism;
                    writeTo(mapping, (organism + QStringLiteral("\t\t\t") + fileName + QLatin1Char('\n')).toUtf8(),
                        mapping.fileName());
                }
                sayWritten(console, outDir.filePath(fileName), job.count(), created);
                job.writer()->commit();
                written.insert(fileName);
            }
            if (!mapping.commit())
                throw IoError(mapping.fileName().toStdString() + ": " + mapping.errorString().toStdString());

            ObjectWriter index(QStringLiteral("OrganismFileMap"));
            QStringList files;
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
            return failed || written.isEmpty() ? 1 : 0;
        } catch (const std::exception& e) {
            say(console.err, QStringLiteral("IOException: ") + QString::fromUtf8(e.what()));
            return 1;
        }
    }

    if (inInfo.isFile() && !outInfo.isDir()) {
        try {
            ListFileJob job(matrices, group, tmh, listener, console, [&out](const QString&) {
                return ProteinListWriter::create(out, UnknownOrganism);
            });
            job.run(in);
            if (job.count() == 0)
                return 1;
            sayWritten(console, out, job.count(), true);
            job.writer()->commit();
        } catch (const std::exception& e) {
            say(console.err, QStringLiteral("IOException: ") + QString::fromUtf8(e.what()));
            return 1;
        }
        return 0;
    }
    return 1;
}

std::optional<QList<ProteinPtr>> MOXExport::sequences2MOX(const QString& file,
    const std::optional<QString>& matrices, int group, const Console& console)
{
    QList<ProteinPtr> list;
    if (!readBatches(
            file, [&list](QList<ProteinPtr>&& batch) { list.append(std::move(batch)); }, console))
        return std::nullopt;
    if (list.isEmpty())
        return std::nullopt;
    if (matrices)
        predictSignalPeptides(list, *matrices, group, console);
    return list;
}

void MOXExport::predictSignalPeptides(const QList<ProteinPtr>& list, const QString& matrices,
    int group, const Console& console)
{
    if (list.isEmpty())
        return;
    const std::optional<SignalMatrices> read = readMatrices(matrices, console);
    if (!read)
        return;
    say(console.out, QStringLiteral("Predicting signal peptides for: ") + list.first()->getOrganism());
    scanSignalPeptides(list, *read, group, *IEPMWCalculator::table(), console);
}

bool MOXExport::predictMembraneHelices(const QList<ProteinPtr>& list, const QString& tmh,
    ProgressListener* listener, const Console& console)
{
    const std::optional<phmm::TMHSearch> search = readHelixModel(tmh, console);
    if (!search)
        return false;
    say(console.out, QStringLiteral("Predicting membrane helices..."));
    searchHelices(list, *search, console);
    if (listener)
        listener->setProgress(
            int(std::min<qsizetype>(list.size(), std::numeric_limits<int>::max())));
    return true;
}

QByteArray MOXExport::recordBytes(const Protein& p)
{
    BigEndianWriter w;
    ProteinListWriter::writeRecord(w, p);
    return w.take();
}

void MOXExport::write2File(const QString& file, const QList<ProteinPtr>& list,
    const QString& organism, const Console& console)
{
    sayWritten(console, file, list.size(), true);
    const std::unique_ptr<ProteinListWriter> writer = ProteinListWriter::create(file, organism);
    writer->add(list);
    writer->commit();
}

void MOXExport::append2File(const QString& file, const QList<ProteinPtr>& list,
    const Console& console)
{
    sayWritten(console, file, list.size(), false);
    const std::unique_ptr<ProteinListWriter> writer = ProteinListWriter::append(file);
    writer->add(list);
    writer->commit();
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
