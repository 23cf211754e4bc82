#pragma once

#include "io/MOXSave.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace spotrix {

class ProgressMonitor;

/// The project container: a zip file holding "MOX.bin" (version byte 1, the amino-acid table,
/// the proteins, the groups, the plotted proteins and the gel-settings block, big-endian),
/// "image.png" (the experimental gel image, when there is one) and "spots.bin" (the
/// experimental gel's spots, when there are any), written in that order. Readers take the
/// entries in any order and ignore other names.
///
/// Reading is strict and bounded: entry sizes are capped before they are inflated, every
/// count is checked against the bytes left and every stored position against the protein
/// list. Any fault is an IoError (file) or FormatError (content). Pure functions; any thread.
namespace project {

inline const QString DataEntry = QStringLiteral("MOX.bin");
inline const QString ImageEntry = QStringLiteral("image.png");
inline const QString SpotsEntry = QStringLiteral("spots.bin");

/// Called with the progress of a long step (protein index, then member count).
using ProgressFn = std::function<void(int)>;

/// The "MOX.bin" entry of s (its gel settings must be set).
/// @throws FormatError when a count does not fit its field.
[[nodiscard]] QByteArray encodeData(const MOXSave& s, const ProgressFn& progress = {});
/// Reads a "MOX.bin" entry into s: table, all-visible flag, proteins, groups, plotted
/// proteins and gel settings. @throws FormatError.
void decodeData(QByteArrayView bytes, MOXSave& s, ProgressMonitor* monitor = nullptr);

[[nodiscard]] QByteArray encodeSpots(const QList<IDSpot>& spots);
/// @throws FormatError.
[[nodiscard]] QList<IDSpot> decodeSpots(QByteArrayView bytes);

/// The whole zip container in memory. "image.png" is written when s has an image,
/// "spots.bin" when it has at least one spot.
/// @throws FormatError, IoError.
[[nodiscard]] QByteArray encodeContainer(const MOXSave& s, const ProgressFn& progress = {});
/// Reads a container held in memory. A container without a version-1 "MOX.bin" is a
/// FormatError. @throws FormatError.
[[nodiscard]] MOXSave decodeContainer(QByteArrayView zipBytes, ProgressMonitor* monitor = nullptr);

/// Reads the container file at path. @throws IoError, FormatError.
[[nodiscard]] MOXSave readFile(const QString& path, ProgressMonitor* monitor = nullptr);
/// Writes bytes to path atomically: the old file stays unless the new one is complete.
/// @throws IoError.
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace project
} // namespace spotrix
