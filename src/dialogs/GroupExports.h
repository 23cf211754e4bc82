#pragma once

#include "model/Protein.h"

#include <QList>
#include <QString>

class QIODevice;

namespace spotrix {

/// The FASTA and spreadsheet forms of a protein group. Plain functions; any thread (the
/// workbook writer switches only its own thread to the C number locale).

/// Two lines per protein in order: ">" short name "|" name "|" accession, then the whole
/// sequence on one line; UTF-8 with "\n" line ends. @throws IoError when the device fails.
void writeFasta(QIODevice& out, const QList<ProteinPtr>& proteins);

/// The sheet name "Spotrix - " + group name, made acceptable to spreadsheet programs: the
/// characters [ ] : * ? / \ become "_", the name is cut to 31 characters and a closing
/// apostrophe becomes "_".
[[nodiscard]] QString workbookSheetName(const QString& groupName);

/// Writes an Excel workbook (.xlsx) with one sheet named workbookSheetName(groupName): the
/// title row, two empty rows, then one row per protein from row 3 with accession, short name,
/// name, pI, MW (Da), mature pI and MW, cleavage position and probability, helix count (as
/// numbers, -1 where not computed) and the upper-case sequence. A text longer than a cell
/// can hold (32,767 characters) is cut to that length with a console line; a number that is
/// not finite is written as its text ("NaN", "Infinity").
/// @throws IoError when the workbook cannot be written.
void writeGroupWorkbook(const QString& path, const QString& groupName,
                        const QList<ProteinPtr>& proteins);

} // namespace spotrix
