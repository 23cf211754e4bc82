#pragma once

#include <QString>

namespace spotrix::test {

/// Absolute path of a committed fixture below tests/data/, e.g. "io/fasta/ecoli-excerpt.fasta".
[[nodiscard]] QString fixturePath(const QString& relative);

/// Absolute path of a file in the developers' shared data sets, or an empty string when the
/// data sets (or that file) are not present: tests that need them skip then.
[[nodiscard]] QString sharedDataPath(const QString& relative);

/// Reads a file, transparently un-gzipping names ending in ".gz"; empty on failure.
[[nodiscard]] QByteArray readFileMaybeGzipped(const QString& path);

} // namespace spotrix::test
