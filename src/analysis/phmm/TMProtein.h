#pragma once

#include <QString>

#include <array>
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

} // namespace spotrix::phmm
