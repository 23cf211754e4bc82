#pragma once

#include "io/FileType.h"
#include "io/ImportPredictions.h"
#include "io/ProteinImport.h"
#include "model/Protein.h"

#include <QFileInfo>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>

class QIODevice;

namespace spotrix {

class ImportAcceptor;
class ProgressBar;
class ProgressMonitor;
class WorkerThread;

/// The import job: reads one source (a file, a text held in memory or an open byte stream)
/// into proteins, runs the chosen analyses on them and hands the list to its acceptor with
/// setProteins() followed by setWaiting(false).
///
/// Source kinds: FASTA, EMBL and GenBank text, and the protein-list generator's binary list
/// (FileType::Mox, handed back as read, without analyses). After reading: signal peptides for
/// the chosen organism group, transmembrane helices, the codon adaptation index of proteins
/// read with their DNA, then pI and MW of the whole and the mature proteins.
///
/// A source of unknown kind, or one that yields no protein, ends with setWaiting(false) alone;
/// so does a generator list that cannot be read, after the message "I/O-Error !". A failing
/// analysis is reported as "Error predicting features: " and its description; the proteins
/// still come back with pI and MW.
///
/// Threads: configure on the creating thread, then either run() synchronously (batch tools,
/// tests) or start() it on a worker at the lowest priority. stopAll() may be called from any
/// thread. Destroying a started job waits for its worker to end.
class StandardImporter : public ProteinImport {
public:
    /// A text held in memory; its kind is detected.
    StandardImporter(ImportAcceptor* acceptor, const QString& data);
    /// A file; its kind is detected.
    StandardImporter(ImportAcceptor* acceptor, const QFileInfo& file);
    /// An open byte stream of the given kind (normally a generator list); the job owns it.
    StandardImporter(FileType type, ImportAcceptor* acceptor, std::unique_ptr<QIODevice> input,
        SignalPeptideMode spp);
    /// A file of the given kind.
    StandardImporter(FileType type, ImportAcceptor* acceptor, const QFileInfo& file,
        SignalPeptideMode spp);
    ~StandardImporter() override;

    StandardImporter(const StandardImporter&) = delete;
    StandardImporter& operator=(const StandardImporter&) = delete;

    /// Asks the analyses to skip the remaining proteins; reading is not interrupted, and
    /// before the analyses have begun this does nothing.
    void stopAll();
    void setTMHprediction(bool predict) { TMHprediction_ = predict; }
    [[nodiscard]] bool isTMHprediction() const { return TMHprediction_; }
    void setSignalPeptidePrediction(SignalPeptideMode spp) { spp_ = spp; }
    [[nodiscard]] SignalPeptideMode getSignalPeptidePrediction() const { return spp_; }
    /// Reading progress; closed when reading ends. Not owned.
    void setProgressMonitor(ProgressMonitor* monitor) { monitor_ = monitor; }
    /// Progress of the analyses. Not owned.
    void setProgressBar(ProgressBar* bar) { progressBar_ = bar; }
    [[nodiscard]] ProgressBar* getProgressBar() const { return progressBar_; }
    void calculateCodonBias(bool calculate) { codonbias_ = calculate; }
    /// Replaces the analyses run after reading (before run() or start()).
    void setPredictions(std::unique_ptr<ImportPredictions> predictions);

    [[nodiscard]] FileType getType() const { return type_; }
    /// The proteins read; complete once the job has ended.
    [[nodiscard]] QList<ProteinPtr> getList() const override { return proteins_; }

    /// The whole job on the calling thread. Never throws.
    void run();
    /// Runs the job on a worker thread at the lowest priority. Call once.
    void start();
    /// Blocks until a started job has ended.
    void wait();

    /// The kind of a text held in memory (the text test over its first lines).
    [[nodiscard]] static FileType getFileType(const QString& text) { return detectTextType(text); }
    /// The kind of a file: a project container, else the text test.
    [[nodiscard]] static FileType getFileType(const QFileInfo& file) { return detectFileType(file); }

private:
    void runJob();
    void runMox(QIODevice& source);
    void runAnalyses();
    std::unique_ptr<QIODevice> openSource(qint64& sourceLength);
    void endWithoutResult();
    void handBack();

    ImportAcceptor* acceptor_;
    FileType type_;
    ProgressMonitor* monitor_ = nullptr;
    QFileInfo file_;
    bool hasFile_ = false;
    QString data_;
    bool hasData_ = false;
    std::unique_ptr<QIODevice> input_;
    QList<ProteinPtr> proteins_;
    SignalPeptideMode spp_ = SignalPeptideMode::NO_SIGNAL_PEPTIDE_PREDICTION;
    ProgressBar* progressBar_ = nullptr;
    std::unique_ptr<ImportPredictions> fp_;
    std::atomic<bool> predicting_ = false;
    bool codonbias_ = false;
    bool TMHprediction_ = false;
    std::unique_ptr<WorkerThread> thread_;
};

} // namespace spotrix
