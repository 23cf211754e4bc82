#include "io/StandardImporter.h"

#include "io/ImportAcceptor.h"
#include "io/SequenceReaders.h"
#include "model/CombiList.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "model/Workers.h"
#include "model/extProtein.h"

#include <QBuffer>
#include <QFile>

#include <exception>

namespace spotrix {

namespace {

// The codon adaptation index leaves out the first and the last codon of every gene.
constexpr int MinimumCodingLength = 6;

QString describe(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

StandardImporter::StandardImporter(ImportAcceptor* acceptor, const QString& data)
    : acceptor_(acceptor), type_(detectTextType(data)), data_(data), hasData_(true),
      fp_(makeImportPredictions())
{
}

StandardImporter::StandardImporter(ImportAcceptor* acceptor, const QFileInfo& file)
    : acceptor_(acceptor), type_(detectFileType(file)), file_(file), hasFile_(true),
      fp_(makeImportPredictions())
{
}

StandardImporter::StandardImporter(FileType type, ImportAcceptor* acceptor,
    std::unique_ptr<QIODevice> input, SignalPeptideMode spp)
    : acceptor_(acceptor), type_(type), input_(std::move(input)), spp_(spp),
      fp_(makeImportPredictions())
{
}

StandardImporter::StandardImporter(FileType type, ImportAcceptor* acceptor, const QFileInfo& file,
    SignalPeptideMode spp)
    : acceptor_(acceptor), type_(type), file_(file), hasFile_(true), spp_(spp),
      fp_(makeImportPredictions())
{
}

// Defined here, where WorkerThread is a complete type. thread_ is the last member and so is
// destroyed first, while the members its worker uses still exist.
StandardImporter::~StandardImporter() = default;

void StandardImporter::setPredictions(std::unique_ptr<ImportPredictions> predictions)
{
    fp_ = std::move(predictions);
}

void StandardImporter::stopAll()
{
    // The flag is set after begin() has returned, so a stop request cannot reach analyses that
    // have not been given their proteins.
    if (predicting_)
        fp_->stopPrediction();
}

void StandardImporter::start()
{
    thread_ = std::make_unique<WorkerThread>(QStringLiteral("Import"), [this] { run(); });
}

void StandardImporter::wait()
{
    if (thread_)
        thread_->wait();
}

void StandardImporter::run()
{
    try {
        runJob();
    } catch (const std::exception& e) {
        // Nothing may leave the worker; the starter still learns that the job is over.
        consoleLine(QStringLiteral("Import failed: ") + describe(e));
        endWithoutResult();
    }
}

// Tries file, text and stream in that order, and returns null when the job has none of them.
// sourceLength is the size passed on to the readers: bytes for a file, characters for a text, and
// 0 for a sequential stream, whose size is not known in advance.
std::unique_ptr<QIODevice> StandardImporter::openSource(qint64& sourceLength)
{
    // A source that cannot be opened is still handed to the reader: its first read fails and
    // the reader reports the failure in its own words.
    if (hasFile_) {
        auto file = std::make_unique<QFile>(file_.filePath());
        if (!file->open(QIODevice::ReadOnly))
            consoleLine(QStringLiteral("Cannot open ") + file_.filePath() + QStringLiteral(": ")
                + file->errorString());
        sourceLength = file->size();
        return file;
    }
    if (hasData_) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(data_.toUtf8());
        buffer->open(QIODevice::ReadOnly);
        sourceLength = data_.size();
        return buffer;
    }
    if (input_) {
        if (!input_->isOpen())
            input_->open(QIODevice::ReadOnly);
        sourceLength = input_->isSequential() ? 0 : input_->size();
        // A member is not moved implicitly on return, hence the std::move. It leaves input_ null,
        // so a stream can be read by one run.
        return std::move(input_);
    }
    return {};
}

void StandardImporter::runJob()
{
    qint64 sourceLength = 0;
    const std::unique_ptr<QIODevice> source = openSource(sourceLength);
    if (!source) {
        consoleLine(QStringLiteral("Import without a source"));
        endWithoutResult();
        return;
    }
    if (type_ == FileType::Mox) {
        runMox(*source);
        return;
    }

    const ReaderContext context{acceptor_, monitor_, sourceLength};
    // A reader that throws never reaches the assignment, so proteins_ stays empty on a first run
    // and the test below ends the job without a result.
    try {
        switch (type_) {
        case FileType::Fasta: proteins_ = readFastaProteins(*source, context); break;
        case FileType::Embl: proteins_ = readEmblProteins(*source, context); break;
        case FileType::GenBank: proteins_ = readGenBankProteins(*source, context); break;
        // Mox has already returned above and does not get here.
        case FileType::Mox:
        case FileType::Unknown: consoleLine(QStringLiteral("Not a sequence file")); break;
        }
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Error reading sequences: ") + describe(e));
    }
    source->close();
    if (monitor_)
        monitor_->close();

    if (proteins_.isEmpty()) {
        endWithoutResult();
        return;
    }
    runAnalyses();
    handBack();
}

// Closes the source and the monitor on both paths before the acceptor hears of the outcome. On
// failure the message comes first and the waiting state ends after it.
void StandardImporter::runMox(QIODevice& source)
{
    try {
        proteins_ = readMoxProteinList(source);
    } catch (const std::exception& e) {
        source.close();
        if (monitor_)
            monitor_->close();
        consoleLine(QStringLiteral("Error reading protein list: ") + describe(e));
        if (acceptor_)
            acceptor_->showError(QStringLiteral("I/O-Error !"), QStringLiteral("Error"));
        endWithoutResult();
        return;
    }
    source.close();
    if (monitor_)
        monitor_->close();
    handBack();
}

void StandardImporter::runAnalyses()
{
    fp_->begin(proteins_, progressBar_, spp_, TMHprediction_);
    predicting_ = true;
    if (progressBar_)
        progressBar_->setMaximum(int(2 * qMin<qsizetype>(proteins_.size(), 0x3FFFFFFF)));

    // One failing analysis skips the ones after it; pI and MW are still computed.
    try {
        if (spp_ == SignalPeptideMode::GRAMP || spp_ == SignalPeptideMode::GRAMN
            || spp_ == SignalPeptideMode::EUKARYA)
            fp_->predictSignalpeptides();
        if (TMHprediction_)
            fp_->predictTMHelices();
        if (codonbias_) {
            QList<std::shared_ptr<CodingRegion>> regions;
            for (const ProteinPtr& p : std::as_const(proteins_)) {
                auto* gene = dynamic_cast<extProtein*>(p.get());
                if (gene && gene->getDNALength() >= MinimumCodingLength)
                    regions.append(std::shared_ptr<CodingRegion>(p, gene));
            }
            if (progressBar_) {
                progressBar_->setIndeterminate(true);
                progressBar_->setString(QStringLiteral("Calculating Codon Adaptation Indices..."));
            }
            if (!regions.isEmpty())
                fp_->calculateCodonAdaptation(regions, spp_ == SignalPeptideMode::EUKARYA);
        }
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Error predicting features: ") + describe(e));
        if (acceptor_)
            acceptor_->showError(QStringLiteral("Error predicting features: \n") + describe(e),
                QStringLiteral("I/O-Error"));
    }
    if (progressBar_)
        progressBar_->setIndeterminate(false);
    try {
        fp_->predictPosition();
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Error computing pI and MW: ") + describe(e));
    }
}

void StandardImporter::endWithoutResult()
{
    if (acceptor_)
        acceptor_->setWaiting(false);
}

void StandardImporter::handBack()
{
    // Without an acceptor the result stays available through getList().
    if (!acceptor_)
        return;
    acceptor_->setProteins(CombiList(proteins_));
    acceptor_->setWaiting(false);
}

} // namespace spotrix
