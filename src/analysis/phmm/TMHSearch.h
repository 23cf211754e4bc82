#pragma once

#include "analysis/phmm/DynamicProgrammingMatrix.h"
#include "analysis/phmm/ExtTMProtein.h"

#include <QStringView>

#include <memory>
#include <vector>

namespace spotrix::phmm {

/// Finds transmembrane helices by sliding a 22-residue window along a sequence: consecutive
/// windows whose log-odds Viterbi score lies above the cutoff form a run, and each run yields
/// one helix, bounded by the Viterbi path of its best window. A score that is not a finite
/// number never passes (a letter the background does not know gives +infinity).
///
/// The search keeps no state between calls; one object may serve several threads at once as
/// long as nobody changes its model or cutoff meanwhile.
/// @throws ProfileHMMException for a letter outside the model's alphabet.
class TMHSearch {
public:
    static constexpr int sw = 22;

    TMHSearch(std::shared_ptr<DynamicProgrammingMatrix> dp, double cutoff, double accuracy);

    void setCutoff(double c) { cutoff_ = c; }
    /// Replaces the predicted helices of every protein by those its sequence gives.
    void searchTMH(std::vector<ExtTMProtein>& proteins) const;
    /// The helices of the upper-cased sequence, in the order found.
    [[nodiscard]] std::vector<Helix> searchTMH(QStringView sequence) const;
    /// Stores every window's score and path bounds, without forming runs or changing case.
    void searchAllTMH(std::vector<ExtTMProtein>& proteins) const;

    [[nodiscard]] const DynamicProgrammingMatrix& getDynamicProgrammingMatrix() const { return *dp_; }
    [[nodiscard]] std::shared_ptr<const DynamicProgrammingMatrix> sharedMatrix() const { return dp_; }
    [[nodiscard]] double getCutoff() const { return cutoff_; }
    [[nodiscard]] double getAccuracy() const { return accuracy_; }

    /// Helix bounds from the Viterbi path of the window starting at b of the text.
    [[nodiscard]] Helix boundsOfWindow(QStringView text, int b) const;

private:
    std::shared_ptr<DynamicProgrammingMatrix> dp_;
    double cutoff_;
    double accuracy_;
};

} // namespace spotrix::phmm
