#pragma once

#include "analysis/phmm/TMHSearch.h"
#include "analysis/sigpep/SearchMatrix.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class QIODevice;

/// The shipped prediction models and their files.
///
/// A model file holds one object in the program's object format (model/ObjectStream.h):
///
///     "SearchMatrix"   aacount int, cutoff fn rawcutoff uppercut double, aafrequency int[]?,
///                      cpos int, information double[]?, logprobmatrix double[][],
///                      matrix int[] (xdim x 26, row by row), positions int[]?,
///                      probmatrix double[][]?, xdim int, ydim int
///     "TMHSearch"      dp object, cutoff double, accuracy double
///     "DynamicProgrammingMatrix"
///                      hmm object, sequence string?, fdmmx fdimx fddmx bdmmx bddmx bdimx
///                      double[][]? (always absent in model files), bgprob double[]
///                      (present in model files)
///     "ProfileHMM"     size int, transss transee double, trans double[][] (K+1 x 7),
///                      emis double[][] (2(K+1) rows: match p, then insert p, of A values),
///                      semis eemis double[], alpsize int, alphabet string,
///                      correctstartprobs boolean
///
/// The readers are strict: besides the format's own checks they bound every size (window
/// 1..1000 residues, 26 letters; model 1..1000 positions, alphabet 1..256 letters), check
/// every array against those sizes and refuse not-a-number values, so a damaged or foreign
/// file is a FormatError and never yields a half-built model.
namespace spotrix::models {

inline const QString GramPositiveFile = QStringLiteral("gramp.smx");
inline const QString GramNegativeFile = QStringLiteral("gramn.smx");
inline const QString EukaryaFile = QStringLiteral("eukarya.smx");
inline const QString HelixFile = QStringLiteral("tmh.obj");

/// Largest model file accepted; the shipped ones are a few tens of kilobytes.
inline constexpr qint64 MaxModelFileBytes = 4 * 1024 * 1024;

[[nodiscard]] QByteArray writeSearchMatrix(const sigpep::SearchMatrix& m);
[[nodiscard]] sigpep::SearchMatrix readSearchMatrix(QByteArrayView bytes);

[[nodiscard]] QByteArray writeTMHSearch(const phmm::TMHSearch& search);
[[nodiscard]] phmm::TMHSearch readTMHSearch(QByteArrayView bytes);

/// The bytes of a model file: from the directory when one is given, else from the program's
/// embedded resources. @throws IoError when it is missing or unreadable or too large.
[[nodiscard]] QByteArray modelFileBytes(const std::optional<QString>& directory, const QString& name);

/// Reads a whole device, refusing more than MaxModelFileBytes. @throws IoError.
[[nodiscard]] QByteArray readBounded(QIODevice& device);

} // namespace spotrix::models
