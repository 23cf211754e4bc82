#pragma once

#include "analysis/phmm/TMHSearch.h"
#include "analysis/sigpep/SearchMatrix.h"

#include <QByteArray>
#include <QString>

/// The model text tables kept in the source tree (resources/models/tables), from which the
/// build makes the binary model files. Tab-separated lines "key<TAB>values...", '#' starts a
/// comment line.
///
///     weight matrix: xdim, cpos, cutoff, uppercut, fn, aacount, aafrequency (26 counts),
///                    count <position> (26 counts), one line per window position
///     helix model:   size, alphabet, transss, transee, cutoff, accuracy, bgprob (A values),
///                    trans <p> (7 values, row 0 before the start-loop exit factor),
///                    match <p> and insert <p> (A values each)
///
/// Scores of a weight matrix are derived from its counts and background; a cell whose count
/// or background count is 0 scores minus infinity.
/// @throws FormatError naming the line for anything malformed or inconsistent.
namespace spotrix::models {

[[nodiscard]] sigpep::SearchMatrix parseSearchMatrixTable(const QByteArray& text);
[[nodiscard]] phmm::TMHSearch parseHelixTable(const QByteArray& text);

} // namespace spotrix::models
