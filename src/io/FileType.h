#pragma once

#include <QString>

class QFileInfo;
class QIODevice;

namespace spotrix {

/// Kind of an import source. The numbers are the codes the import job, the import dialog and
/// the batch tools exchange; `Mox` stands for the program's own binary formats (a project
/// container when the file test finds one, the generator's protein list when given to a job).
enum class FileType : int {
    Unknown = -1,
    GenBank = 0,
    Embl = 1,
    Fasta = 2,
    Mox = 3,
};

/// The text test over the start of a source: at most the first 20 lines are looked at and the
/// last one that starts like a known format decides ("LOCUS", "ACCESSION", "SOURCE": GenBank;
/// "ID ", "AC ", "DE ": EMBL; ">": FASTA). Matching is case-sensitive at the first character.
/// Names the detected kind in a console line. Never throws: a failure gives Unknown.
[[nodiscard]] FileType detectTextType(QIODevice& device);
[[nodiscard]] FileType detectTextType(const QString& text);

/// The file test: a zip container whose first entry is "image.png", "MOX.bin" or "spots.bin" is
/// a project (Mox); any other file goes through the text test. Never throws: a file that
/// cannot be opened gives Unknown.
[[nodiscard]] FileType detectFileType(const QFileInfo& file);

} // namespace spotrix
