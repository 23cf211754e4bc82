#pragma once

#include "model/Protein.h"

namespace spotrix {

/// A landmark of the experimental gel: a point in image pixels and the protein identified
/// there (may be null). Two spots are equal when they lie at the same point. The view transform
/// that places every spot on screen belongs to the experimental-gel window.
struct Spot {
    int x = 0;
    int y = 0;
    ProteinPtr protein;

    friend bool operator==(const Spot& a, const Spot& b) { return a.x == b.x && a.y == b.y; }
};

} // namespace spotrix
