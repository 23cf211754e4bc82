#pragma once

#include "model/CombiList.h"

#include <QList>
#include <QString>

#include <optional>

namespace spotrix {

/// The dialogs an export needs from the window that starts it: a save-file chooser, a Yes/No
/// warning question and an error box. The group window implements it with its prompter; tests
/// script it. GUI thread only.
class ExportPrompts {
public:
    virtual ~ExportPrompts() = default;
    /// A save chooser in the user's home folder without a filter; empty when cancelled.
    [[nodiscard]] virtual QString chooseExportFile() = 0;
    /// A Yes/No question with a warning icon; true only when Yes was clicked.
    [[nodiscard]] virtual bool confirm(const QString& text, const QString& title) = 0;
    virtual void showError(const QString& text, const QString& title) = 0;

protected:
    ExportPrompts() = default;
    ExportPrompts(const ExportPrompts&) = default;
    ExportPrompts& operator=(const ExportPrompts&) = default;
};

/// Base of the protein-list exports: holds its own copy of the list (the proteins are
/// shared), asks for the target file and writes it. Text exports deliver their content piece
/// by piece through hasNext()/next(); writeData() writes those pieces as UTF-8. An export is
/// made for one use. GUI thread; it blocks while writing.
class ProteinExport {
public:
    /// component may be null: then no file is chosen and failures only reach the console.
    ProteinExport(ExportPrompts* component, const CombiList& list);
    virtual ~ProteinExport();
    ProteinExport(const ProteinExport&) = delete;
    ProteinExport& operator=(const ProteinExport&) = delete;

    /// Writes the whole export to file; a failure shows "Error saving data !" titled "Error"
    /// and leaves what was written so far.
    virtual void writeData(const QString& file);
    /// The next piece of text, or none at the end. @throws IoError.
    [[nodiscard]] virtual std::optional<QString> next() = 0;
    [[nodiscard]] virtual bool hasNext() = 0;
    /// The file to write: the chosen path with its ending replaced by getExtension(); none when
    /// the user cancels or does not answer Yes to "Overwrite existing file ?".
    [[nodiscard]] virtual std::optional<QString> getFile();
    /// The file ending including its point.
    [[nodiscard]] virtual QString getExtension() const = 0;

protected:
    void reportSaveError(const QString& why);

    QList<ProteinPtr> list;
    ExportPrompts* component;
};

/// Tab-separated table: a header line and an empty line, then one line per protein with
/// accession, short name, name, pI, mature pI, MW, mature MW (Da, "0.00"), cleavage position,
/// cleavage probability, helix count, CAI and sequence. Ending ".csv".
class CSVExport : public ProteinExport {
public:
    CSVExport(ExportPrompts* component, const CombiList& list);

    [[nodiscard]] std::optional<QString> next() override;
    [[nodiscard]] bool hasNext() override;
    [[nodiscard]] QString getExtension() const override { return QStringLiteral(".csv"); }

    /// The header of the table with its two line feeds.
    [[nodiscard]] static QString header();
    /// The table line of p with its line feed.
    [[nodiscard]] static QString line(const Protein& p);

private:
    int i = 0; // the next protein to write
};

/// Binary protein list: flags byte 0xC0 (every record holds a sequence and a helix count),
/// the record count, then per protein short name, name and sequence (int32 count + one byte
/// per character, the low 8 bits), pI and MW (float) and the helix count (int32); big-endian.
/// Ending ".bin". It is not a text export: next() and hasNext() are unsupported.
class BinExport : public ProteinExport {
public:
    BinExport(ExportPrompts* component, const CombiList& list);

    void writeData(const QString& file) override;
    /// @throws std::logic_error: not a text export.
    [[nodiscard]] std::optional<QString> next() override;
    /// @throws std::logic_error: not a text export.
    [[nodiscard]] bool hasNext() override;
    [[nodiscard]] QString getExtension() const override { return QStringLiteral(".bin"); }

    /// The bytes of the whole list. @throws FormatError when a count does not fit.
    [[nodiscard]] QByteArray encode() const;

private:
    std::uint8_t modus = 0x40;
};

} // namespace spotrix
