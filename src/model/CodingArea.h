#pragma once

namespace spotrix {

/// One piece (exon or segment) of a coding region in the source nucleotide sequence.
/// Positions are the ones the sequence-file readers give; immutable after construction.
class CodingArea {
public:
    CodingArea(int start, int stop, bool complement)
        : startpos_(start), stoppos_(stop), iscomplement_(complement)
    {
    }

    [[nodiscard]] int getStartPos() const { return startpos_; }
    [[nodiscard]] int getStopPos() const { return stoppos_; }
    [[nodiscard]] bool isComplement() const { return iscomplement_; }

    friend bool operator==(const CodingArea&, const CodingArea&) = default;

private:
    int startpos_;
    int stoppos_;
    bool iscomplement_;
};

} // namespace spotrix
