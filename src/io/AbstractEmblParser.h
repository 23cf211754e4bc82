#pragma once

#include "io/FlatFileParser.h"
#include "io/FlatFileSyntax.h"
#include "model/CodingArea.h"

#include <QList>
#include <QString>

#include <optional>

class QIODevice;

namespace spotrix {

class extProtein;

/// Line-driven reader of EMBL flat files: one or more entries of two-letter-coded lines, each
/// with a feature table and its nucleotide sequence. Every line is recognised by its form and
/// reported through the callbacks below, in source order:
///
/// - a feature line ("FT   CDS   join(1..9,20..29)", the location possibly continued over
///   lines ending with ",") gives startCDSRNA(key, pieces); when the next feature begins (or
///   the source ends) a feature with pieces gives endCDSRNA(key, pieces);
/// - a qualifier ("/name=value", the value possibly continued over "FT" lines, joined with
///   single blanks) gives element(name, value) once complete; a trailing "{...}" evidence
///   block is dropped and the value trimmed;
/// - the first OS text gives setOrganism (reported when the first qualifier is seen), every
///   OC line that names a known group gives setOrganismGroup, the whole OC text setTaxonomy,
///   AC lines setEMBLAccession, other coded lines EMBLFeature, the end parsingStopped().
///
/// A single-base location ("123") is not a feature line; its line counts as a continuation.
/// Inside a quoted value a doubled quote ("") is an escaped quote, not the closing one. A
/// feature ends at the next feature line or at its entry's "//"; a source that ends before the
/// "//" still reports the feature open there when it is complete, and leaves it out when the
/// end cuts its location or one of its values (see droppedFeatures()).
/// When the subclass asks for it, the sequence of every entry is kept in a private scratch
/// file and coding DNA is cut from the sequence of the entry its feature belongs to.
///
/// One parser object is used by one thread.
class AbstractEmblParser : public FlatFileParser {
public:
    static constexpr int GRAMP = 0;
    static constexpr int GRAMN = 1;
    static constexpr int EUKARYA = 2;
    static constexpr int ARCHAEA = 3;
    static constexpr int VIRUSES = 4;
    static constexpr int OTHER = 5;

    explicit AbstractEmblParser(const QFileInfo& embl);
    explicit AbstractEmblParser(const QString& embldata);
    /// An open device (not owned); `length` is its size for progress estimates.
    AbstractEmblParser(QIODevice& device, qint64 length);

    /// Parses the whole source once more from its start.
    /// @throws IoError when the source cannot be read (or the scratch file written).
    void startParsing();

    /// The coding DNA of a protein: its pieces cut from the sequence of entry `entry`
    /// (0-based, in source order) and joined in their order; complement pieces are each
    /// reverse-complemented. Needs a parse with DNA kept (see keepDNA()).
    /// @throws FormatError when the entry has no sequence or a piece lies outside it.
    [[nodiscard]] QString getDNASequence(const extProtein& protein, int entry = 0);
    /// Bases start to stop (1-based, inclusive) of an entry's sequence.
    /// @throws FormatError when they lie outside the sequence.
    [[nodiscard]] QString getDNASequence(qint64 start, qint64 stop, bool complement,
        int entry = 0);

    /// Writes the sequence letters of every entry of the source to out, one entry after the
    /// other, as they stand in the file (normally lower case), without line breaks.
    /// @throws IoError when reading or writing fails.
    void extractDNA(QIODevice& out);

protected:
    virtual void startCDSRNA(const QString& key, const QList<CodingArea>& pieces) = 0;
    virtual void setTaxonomy(const QString& taxonomy) = 0;
    virtual void setOrganismGroup(int group) = 0;
    virtual void setOrganism(const QString& organism) = 0;
    virtual void setEMBLAccession(const QString& accession) = 0;
    virtual void parsingStopped() = 0;
    virtual void endCDSRNA(const QString& key, const QList<CodingArea>& pieces) = 0;
    virtual void element(const QString& name, const QString& value) = 0;
    virtual void EMBLFeature(const QString& code, const QString& text) = 0;

    /// The entry (0-based) of the line being parsed.
    [[nodiscard]] int currentEntry() const { return entry_; }

private:
    void finishQualifier();

    std::optional<QString> taxonomy_;

    // parse state
    int entry_ = 0;
    qint64 lineNumber_ = 0;
    std::optional<QString> qualifierName_;
    QString value_;
    flatfile::ValueQuote valueQuote_ = flatfile::ValueQuote::None;
};

} // namespace spotrix
