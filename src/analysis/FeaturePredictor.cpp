#include "analysis/FeaturePredictor.h"

#include "analysis/ModelFiles.h"
#include "analysis/PredictionAcceptor.h"
#include "model/CombiList.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/IEPMWCalculator.h"
#include "model/Progress.h"
#include "model/Workers.h"

#include <QStringView>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

namespace spotrix {

namespace {

// Only this many residues from the start of a sequence are scanned for a cleavage site; it also
// sizes the column buffer.
constexpr int ScannedResidues = 80;

const QString MatrixErrorText = QStringLiteral(
    "Error opening matrix for signal peptide prediction !\n Prediction of signal peptides is not possible !");
const QString HelixErrorText = QStringLiteral(
    "Error opening HiddenMarkovModell for transmembrane helices prediction !\n Prediction of "
    "transmembrane helices is not possible !");
const QString RunErrorText = QStringLiteral("Prediction of protein features failed:\n");
const QString ErrorTitle = QStringLiteral("Error");

} // namespace

FeaturePredictor::FeaturePredictor(QList<ProteinPtr>& proteins, PredictionAcceptor* acceptor,
                                   ProgressBar* progress)
    : acceptor_(acceptor), progress_(progress), proteins_(&proteins)
{
}

FeaturePredictor::FeaturePredictor(QList<ProteinPtr>& proteins) : proteins_(&proteins) {}

// proteins_ points into this object itself, which a copied driver would get wrong; copying is
// deleted in the class.
FeaturePredictor::FeaturePredictor() : proteins_(&own_) {}

// The worker uses this object, so it must end first. The destructor does not request a stop; it
// waits for the run to finish.
FeaturePredictor::~FeaturePredictor()
{
    wait();
}

// With a list passed in by the caller, it is the caller's own list that is emptied here.
void FeaturePredictor::setProtein(const ProteinPtr& p)
{
    proteins_->clear();
    proteins_->append(p);
}

void FeaturePredictor::advanceProgress()
{
    if (progress_)
        progress_->setValue(progress_->getValue() + 1);
}

// Loads all three matrices, not just the chosen one, so one unreadable file is reported whichever
// group is set. Matrices read before the failure stay loaded, and a later call reads only those
// still absent.
void FeaturePredictor::loadMatrices()
{
    struct Slot {
        std::optional<sigpep::SearchMatrix>* matrix;
        const QString* name;
    };
    const Slot order[] = {{&gramn_, &models::GramNegativeFile},
                          {&gramp_, &models::GramPositiveFile},
                          {&eukarya_, &models::EukaryaFile}};
    try {
        for (const Slot& s : order)
            if (!*s.matrix)
                *s.matrix = models::readSearchMatrix(models::modelFileBytes(matrices_, *s.name));
    } catch (const std::exception&) {
        if (!acceptor_)
            throw IoError("Error loading matrices !");
        acceptor_->showError(MatrixErrorText, ErrorTitle);
    }
}

void FeaturePredictor::loadHelixModel()
{
    try {
        tm_ = models::readTMHSearch(models::modelFileBytes(matrices_, models::HelixFile));
    } catch (const std::exception& e) {
        if (!acceptor_) {
            consoleLine(QStringLiteral("Error loading hmm: ") + QString::fromUtf8(e.what()));
            throw IoError("Error loading hmm !");
        }
        acceptor_->showError(HelixErrorText, ErrorTitle);
    }
}

// Every group other than GRAMP and GRAMN falls back to the eukaryotic matrix,
// NO_SIGNAL_PEPTIDE_PREDICTION included; run() filters that value before it calls the step.
// Returns null when the chosen matrix could not be loaded.
const sigpep::SearchMatrix* FeaturePredictor::chosenMatrix() const
{
    const std::optional<sigpep::SearchMatrix>* m = &eukarya_;
    if (sppgroup_ == GRAMP)
        m = &gramp_;
    else if (sppgroup_ == GRAMN)
        m = &gramn_;
    return *m ? &**m : nullptr;
}

void FeaturePredictor::predictSignalpeptides()
{
    if (proteins_->isEmpty())
        return;
    if (progress_)
        progress_->setIndeterminate(false);
    if (!gramn_ || !gramp_ || !eukarya_)
        loadMatrices();
    const sigpep::SearchMatrix* matrix = chosenMatrix();
    if (!matrix)
        return;
    if (progress_)
        progress_->setString(QStringLiteral("Predicting signal peptides..."));
    const int w = matrix->getSequenceLength();
    // Turns a window start into the number of residues before the cut. With a cleavage column of
    // 12 the offset is 13, so a best window at index 15 gives position 28: residues 0 to 27 are
    // the signal peptide.
    const int offset = matrix->getCleavagePosition() + 1;
    for (const ProteinPtr& p : std::as_const(*proteins_)) {
        if (stop_)
            break;
        const QStringView seq = QStringView(p->getAAsequence()).left(ScannedResidues);
        // letter columns once per protein; a window with anything but a letter takes the
        // checked path, which reports it
        std::array<std::int8_t, ScannedResidues> columns{};
        bool allLetters = true;
        for (qsizetype k = 0; k < seq.size(); ++k) {
            const char16_t c = seq[k].unicode();
            const int col = (c >= u'a' && c <= u'z') ? c - u'a' : (c >= u'A' && c <= u'Z') ? c - u'A' : -1;
            allLetters = allLetters && col >= 0;
            columns[k] = static_cast<std::int8_t>(col);
        }
        // Start value for the maximum. If no window scores above it, or the sequence is too short
        // to have one, position 0 is stored with the normalised value of -100.
        double best = -100.0;
        int pos = 0;
        // size() is signed, so a short sequence gives a negative limit and the loop is skipped.
        // With 80 residues and a window of 15, j runs from 0 to 63.
        for (qsizetype j = 0; j < seq.size() - w - 1; ++j) {
            const double raw = allLetters ? matrix->rawScoreOfColumns(columns.data() + j)
                                          : matrix->getRawScore(seq.sliced(j, w));
            if (raw > best) {
                best = raw;
                pos = static_cast<int>(j) + offset;
            }
        }
        p->setCleavagePosition(pos, static_cast<float>(matrix->raw2normalizedScore(best)));
        if (p->getCleavageProbability() >= 0.5f)
            p->setUseCleavedIEPWW(true);
        advanceProgress();
    }
}

void FeaturePredictor::predictTMHelices()
{
    if (proteins_->isEmpty())
        return;
    if (progress_)
        progress_->setIndeterminate(false);
    if (!tm_)
        loadHelixModel();
    if (!tm_)
        return;
    if (progress_)
        progress_->setString(QStringLiteral("Predicting transmembrane helices..."));

    // Through a const reference operator[] never detaches the implicitly shared list, which must
    // not happen while several threads read it.
    const QList<ProteinPtr>& list = *proteins_;
    const phmm::TMHSearch& search = *tm_;
    const qsizetype n = list.size();
    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureLock;

    // Each protein is searched by exactly one thread and written only by it.
    auto take = [&]() -> qsizetype {
        if (stop_ || failed)
            return -1;
        const qsizetype i = next++;
        return i < n ? i : -1;
    };
    auto searchOne = [&](qsizetype i) {
        const ProteinPtr& p = list[i];
        // Nothing may escape on a helper thread, so the first exception is kept for the calling
        // thread and failed makes the others take no more work.
        try {
            const QString& seq = p->getAAsequence();
            // The cleavage position counts the residues to drop, so with 28 the search starts at
            // index 28.
            const QStringView searched = p->getCleavageProbability() > 0.5f
                                             ? QStringView(seq).mid(p->getCleavagePosition())
                                             : QStringView(seq);
            const size_t helices = search.searchTMH(searched).size();
            // Capped at the largest qint16 so that the cast cannot wrap.
            p->setTMhelices(static_cast<qint16>(std::min<size_t>(helices, 32767)));
            ++done;
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureLock);
            if (!failure)
                failure = std::current_exception();
            failed = true;
        }
    };
    auto work = [&] {
        for (qsizetype i; (i = take()) >= 0;)
            searchOne(i);
    };

    // At least one thread and no more than there are proteins: 8 cores and 3 proteins give 3
    // threads, this one and two helpers.
    int threads = threads_ > 0 ? threads_ : QThread::idealThreadCount();
    threads = static_cast<int>(std::clamp<qsizetype>(threads, 1, std::max<qsizetype>(n, 1)));
    std::vector<std::unique_ptr<QThread>> helpers;
    for (int t = 1; t < threads; ++t) {
        // The helpers refer to local variables of this method, so they must all be waited for
        // before it returns.
        helpers.emplace_back(QThread::create([&work] { runGuarded(QStringLiteral("Helix search"), work); }));
        helpers.back()->start(QThread::LowestPriority);
    }
    // This thread searches too and reports the progress, one step per finished protein.
    qsizetype reported = 0;
    auto report = [&] {
        for (const qsizetype d = done; reported < d; ++reported)
            advanceProgress();
    };
    for (qsizetype i; (i = take()) >= 0;) {
        searchOne(i);
        report();
    }
    for (auto& h : helpers)
        h->wait();
    // Helpers may finish proteins after this thread has run out of work; this call reports those.
    report();
    // All helpers have ended, so failure can be read without the lock.
    if (failure)
        std::rethrow_exception(failure);
}

void FeaturePredictor::predictPosition()
{
    if (proteins_->isEmpty())
        return;
    if (progress_)
        progress_->setString(QStringLiteral("Predicting position on gel..."));
    const int n = static_cast<int>(proteins_->size());
    const std::shared_ptr<const AminoAcidTable> table = IEPMWCalculator::table();
    for (int i = 0; i < n; ++i) {
        if (stop_)
            break;
        const ProteinPtr& p = proteins_->at(i);
        try {
            p->recalculate(*table);
        } catch (const std::exception& e) {
            // a stored cleavage position beyond the sequence fails only this record
            consoleLine(p->getShortName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
        if (progress_)
            progress_->setValue(n + i);
    }
}

void FeaturePredictor::run()
{
    runGuarded(QStringLiteral("Prediction"), [this] {
        // Whatever stops the steps, the acceptor hears of it: a dialog that waits for the
        // list must learn that none is coming.
        std::optional<QString> failure;
        try {
            if (sppgroup_ == GRAMP || sppgroup_ == GRAMN || sppgroup_ == EUKARYA)
                predictSignalpeptides();
            if (TMHprediction_)
                predictTMHelices();
            predictPosition();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = QStringLiteral("unknown failure");
        }
        if (failure) {
            consoleLine(QStringLiteral("Prediction: ") + *failure);
            if (acceptor_)
                acceptor_->showError(RunErrorText + *failure, ErrorTitle);
            return;
        }
        if (acceptor_)
            acceptor_->setProteins(CombiList(*proteins_));
    });
}

void FeaturePredictor::start()
{
    // Only one run at a time may work on the list, so an earlier thread has to finish before it is
    // replaced.
    wait();
    thread_ = std::make_unique<WorkerThread>(QStringLiteral("Prediction"), [this] { run(); });
}

void FeaturePredictor::wait()
{
    if (thread_)
        thread_->wait();
}

} // namespace spotrix
