#pragma once

#include "analysis/phmm/TMHSearch.h"
#include "analysis/sigpep/SearchMatrix.h"
#include "model/Protein.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace spotrix {

class PredictionAcceptor;
class ProgressBar;
class WorkerThread;

/// Runs the sequence predictions over a list of proteins and writes the results into the
/// records: signal-peptide cleavage position and probability with the weight matrix of the
/// chosen organism group, the number of transmembrane helices (on the mature sequence when a
/// signal peptide is likely), and finally pI and MW of the whole and the mature protein.
///
/// Two ways to use it:
/// - synchronous: the owner (an import job on its worker thread) calls predictSignalpeptides(),
///   predictTMHelices() and predictPosition() itself; without an acceptor a model that cannot be
///   read is thrown as IoError ("Error loading matrices !", "Error loading hmm !");
/// - thread mode: start() runs the three steps on a worker thread at the lowest priority and
///   hands the finished list to the acceptor; failures go to the acceptor's error box, and a
///   run that cannot finish ends with that box instead of the list, so the acceptor always
///   hears of the end.
///
/// Models are read once per driver, from the embedded resources or from setMatrices()'s
/// directory, with the strict model-file readers. The helix step spreads the proteins over
/// setThreadCount() threads; results are the same as on one thread.
///
/// Thread rule: the proteins belong to the driver while a step runs; stopPrediction() may be
/// called from any thread and is honoured before the next protein (the flag is never cleared).
/// The progress bar and the acceptor are called on the thread running the step.
class FeaturePredictor {
public:
    static constexpr int GRAMP = 0;
    static constexpr int GRAMN = 1;
    static constexpr int EUKARYA = 2;
    static constexpr int NO_SIGNAL_PEPTIDE_PREDICTION = 3;

    /// Works on the caller's list (not copied), which must outlive the driver.
    FeaturePredictor(QList<ProteinPtr>& proteins, PredictionAcceptor* acceptor, ProgressBar* progress);
    explicit FeaturePredictor(QList<ProteinPtr>& proteins);
    /// Works on a list of its own, empty until setProtein().
    FeaturePredictor();
    /// Waits for a running thread.
    ~FeaturePredictor();
    FeaturePredictor(const FeaturePredictor&) = delete;
    FeaturePredictor& operator=(const FeaturePredictor&) = delete;

    void stopPrediction() { stop_ = true; }
    void setTMHprediction(bool on) { TMHprediction_ = on; }
    void setSignalpeptidePrediction(int group) { sppgroup_ = group; }
    /// Empties the list and puts p in it: the driver then works on that one protein.
    void setProtein(const ProteinPtr& p);
    void setProgressBar(ProgressBar* progress) { progress_ = progress; }
    void setMatrices(const QString& directory) { matrices_ = directory; }
    /// Threads of the helix step; 0 (the default) uses one per processor core.
    void setThreadCount(int threads) { threads_ = threads; }

    /// @throws IoError "Error loading hmm !" without an acceptor when the model cannot be read.
    void predictTMHelices();
    /// @throws IoError "Error loading matrices !" without an acceptor when a matrix cannot be read.
    void predictSignalpeptides();
    void predictPosition();

    [[nodiscard]] bool isTMHprediction() const { return TMHprediction_; }
    [[nodiscard]] int getSignalpeptidePrediction() const { return sppgroup_; }
    [[nodiscard]] std::optional<QString> getMatrices() const { return matrices_; }

    /// The thread body: the signal-peptide step (groups 0 to 2 only), the helix step when
    /// switched on, the position step, then the hand-over of the list to the acceptor. Any
    /// failure of a step ends the body with a console line and, in place of the hand-over,
    /// the acceptor's error box ("Prediction of protein features failed:" and the reason).
    /// Never throws.
    void run();
    /// Runs run() on a worker thread at the lowest priority.
    void start();
    /// Blocks until a started thread has finished.
    void wait();

private:
    void loadMatrices();
    void loadHelixModel();
    [[nodiscard]] const sigpep::SearchMatrix* chosenMatrix() const;
    void advanceProgress();

    PredictionAcceptor* acceptor_ = nullptr;
    int sppgroup_ = NO_SIGNAL_PEPTIDE_PREDICTION;
    ProgressBar* progress_ = nullptr;
    QList<ProteinPtr> own_;
    QList<ProteinPtr>* proteins_;
    std::optional<QString> matrices_;
    std::optional<phmm::TMHSearch> tm_;
    std::optional<sigpep::SearchMatrix> gramn_, gramp_, eukarya_;
    bool TMHprediction_ = true;
    std::atomic<bool> stop_ = false;
    int threads_ = 0;
    std::unique_ptr<WorkerThread> thread_;
};

} // namespace spotrix
