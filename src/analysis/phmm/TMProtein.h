#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace spotrix::phmm {

/// Helix bounds: start is the 0-based first residue, stop the 0-based index after the last.
using Helix = std::array<int, 2>;

/// A sequence with its known transmembrane helices, for annotating many sequences at once.
class TMProtein {
public:
    TMProtein(QString organism, QString acc, QString sequence, QString name);
    virtual ~TMProtein() = default;
    TMProtein(const TMProtein&) = default;
    TMProtein& operator=(const TMProtein&) = default;
    TMProtein(TMProtein&&) noexcept = default;
    TMProtein& operator=(TMProtein&&) noexcept = default;

    [[nodiscard]] int getTMHelixCount() const { return static_cast<int>(tmh_.size()); }
    [[nodiscard]] std::vector<Helix> getTMH() const { return tmh_; }
    [[nodiscard]] const QString& getSequence() const { return sequence_; }
    [[nodiscard]] const QString& getOrganism() const { return organism_; }
    [[nodiscard]] const QString& getName() const { return name_; }
    [[nodiscard]] const QString& getACC() const { return acc_; }
    void addTMH(int start, int stop) { tmh_.push_back({start, stop}); }

private:
    std::vector<Helix> tmh_;
    QString organism_;
    QString acc_;
    QString name_;
    QString sequence_;
};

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
