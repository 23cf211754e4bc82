#pragma once

#include "io/Spot.h"
#include "model/CombiList.h"

#include <QTransform>

#include <cstdint>

namespace spotrix {

class ProteinPositions;

/// An experimental-gel spot as a project file stores it: the position of its protein in the
/// project's list of all proteins (-1 = none) and its coordinates in image pixels.
/// Plain value.
class IDSpot {
public:
    IDSpot() = default;
    IDSpot(std::int32_t id, double x, double y) : id_(id), x_(x), y_(y) {}
    /// id = position of the spot's protein in all (-1 when the spot has none or all lacks it).
    IDSpot(const Spot& spot, const CombiList& all);
    IDSpot(const Spot& spot, const ProteinPositions& all);

    void setY(double y) { y_ = y; }
    void setX(double x) { x_ = x; }
    void setProteinID(std::int32_t id) { id_ = id; }
    [[nodiscard]] double getY() const { return y_; }
    [[nodiscard]] double getX() const { return x_; }
    [[nodiscard]] std::int32_t getProteinID() const { return id_; }

    /// A spot at x and y rounded half up (floor(v + 0.5)), mapped through the inverse of the
    /// spots' shared view transform (unmapped when it cannot be inverted), with the protein at
    /// position id of all (none when id is outside all).
    [[nodiscard]] Spot getSpot(const CombiList& all, const QTransform& spotTransform = {}) const;

    friend bool operator==(const IDSpot&, const IDSpot&) = default;

private:
    std::int32_t id_ = 0;
    double x_ = 0.0;
    double y_ = 0.0;
};

} // namespace spotrix
