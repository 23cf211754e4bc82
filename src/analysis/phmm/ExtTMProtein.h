#pragma once

#include "analysis/phmm/TMProtein.h"

#include <QString>

#include <optional>
#include <vector>

namespace spotrix::phmm {

/// A TMProtein that also holds predicted helices and, per window start, the window's score and
/// the helix bounds its path gives.
/// @throws std::out_of_range for a window outside the sequence or not yet annotated.
class ExtTMProtein : public TMProtein {
public:
    ExtTMProtein(QString organism, QString acc, QString sequence, QString name);
    explicit ExtTMProtein(QString sequence);

    void setTMHelix(int window, int start, int stop);
    void setScore(int window, double score);
    void removeAllTMHelices();
    void removeAllPredictedTMHelices() { thelices_.clear(); }
    [[nodiscard]] int getTMHelixStop(int window) const;
    [[nodiscard]] int getTMHelixStart(int window) const;
    [[nodiscard]] int getScoreCount() const { return scores_ ? static_cast<int>(scores_->size()) : 0; }
    [[nodiscard]] double getScore(int window) const;
    [[nodiscard]] int getPredictedTMHelixCount() const { return static_cast<int>(thelices_.size()); }
    [[nodiscard]] std::vector<Helix> getPredictedTMH() const { return thelices_; }
    void addPredictedTMH(int start, int stop) { thelices_.push_back({start, stop}); }

private:
    [[nodiscard]] size_t windowIndex(int window) const;

    std::vector<Helix> thelices_;
    std::optional<std::vector<double>> scores_;
    std::optional<std::vector<Helix>> ahelices_;
};

} // namespace spotrix::phmm
