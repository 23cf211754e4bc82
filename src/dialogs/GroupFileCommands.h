#pragma once

#include "model/ProteinGroupElement.h"

#include <QString>

#include <optional>

class QWidget;

namespace spotrix {

class CombiList;
class GUIMaster;
class MOXFileFilter;
class ProteinGroup;

/// The File-menu commands of a protein group window over one group: saving it to a group
/// file, loading a group file as a new group, and the FASTA, spreadsheet, table and binary
/// exports. `window` is the group window: prompts are parented on it, it shows the wait
/// cursor and is disabled while the FASTA and spreadsheet files are written (the master is
/// locked meanwhile). Every file choice goes through the prompter, and an existing file is
/// replaced only after Yes to "Overwrite existing file ?". GUI thread only; the commands
/// block while writing.

/// Saves the group's name and proteins to a file chosen by the user (the path as chosen).
/// A failure is a console line and the message "Error writing group file !" / "I/O-Error";
/// the previous file then stays.
void saveGroupFile(QWidget* window, const ProteinGroupElement& group);

/// Reads a group file chosen by the user into a new group (black, opaque, visible, members
/// visible), appends it to groups, makes it the selected group and tells the views. A protein
/// of the file that allProteins already holds is that protein in the group; the others join
/// allProteins (when given) as new records. Returns the new group; null when nothing was
/// chosen or the file could not be read (a console line; nothing is added).
ProteinGroupElementPtr loadGroupFile(QWidget* window, ProteinGroup& groups,
                                     CombiList* allProteins);

/// Asks for the target file in the master's last output directory with the filter, gives the
/// path the filter's ending and asks before replacing an existing file. None when the user
/// cancels or does not answer Yes.
[[nodiscard]] std::optional<QString> chooseGroupExportFile(QWidget* window, GUIMaster& master,
                                                           const MOXFileFilter& filter);

/// FASTA export (".fasta"); a failure shows "Error writing FASTA-file !" / "I/O-Error".
void exportGroupFasta(QWidget* window, GUIMaster& master, const ProteinGroupElement& group);

/// Excel workbook export (".xlsx"); a failure is a console line and the message
/// "Error writing Excel-file !" / "I/O-Error".
void exportGroupExcel(QWidget* window, GUIMaster& master, const ProteinGroupElement& group);

/// Tab-separated table export (".csv") of the protein-list exports.
void exportGroupTable(QWidget* window, const ProteinGroupElement& group);

/// Binary protein-list export (".bin").
void exportGroupBinary(QWidget* window, const ProteinGroupElement& group);

} // namespace spotrix
