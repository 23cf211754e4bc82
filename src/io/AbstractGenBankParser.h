#pragma once

#include "io/FlatFileParser.h"
#include "io/FlatFileSyntax.h"

#include <QHash>
#include <QString>

class QIODevice;

namespace spotrix {

/// Line-driven reader of GenBank flat files: records that open with a LOCUS line, keyword
/// header lines, a FEATURES table with feature keys and /qualifiers, an ORIGIN sequence block
/// and a closing "//". Header keyword lines have the form of feature lines and are reported
/// as features too ("LOCUS", "ACCESSION", ...). Callbacks, in source order:
///
/// - startFeature(key, location) once a feature's location is complete (continuation lines
///   joined with single blanks), endFeature(key, location) when the feature has ended;
/// - element(name, value) for each complete "/name=value" qualifier; a value over several
///   lines is joined with single blanks, and loses its enclosing double quotes as a one-line
///   value does; values are not trimmed;
/// - setOrganism(text) with the first record's ORGANISM text, when the first qualifier is seen.
///
/// Inside a quoted value a doubled quote ("") is an escaped quote, not the closing one. An
/// ORIGIN line ends a record's feature table. A source that ends inside a record (after its
/// LOCUS line, before its "//") still reports the feature open at the end when it is complete,
/// and leaves it out when the end cuts its location or one of its values (see
/// endedInsideEntry() and droppedFeatures()). When the subclass asks for it, the sequence
/// of every record is kept in a private scratch file and DNA is cut from it by position.
/// One parser object is used by one thread.
class AbstractGenBankParser : public FlatFileParser {
public:
    explicit AbstractGenBankParser(const QString& gbkdata);
    explicit AbstractGenBankParser(const QFileInfo& gbk);
    /// An open device (not owned); `length` is its size for progress estimates.
    AbstractGenBankParser(QIODevice& device, qint64 length);

    /// Parses the whole source once more from its start.
    /// @throws IoError when the source cannot be read (or the scratch file written).
    void startParsing();

    /// Bases start to stop (1-based, inclusive) of the record whose ACCESSION is `locus`
    /// (its first accession); reverse-complemented when complement is set. Needs a parse with
    /// DNA kept.
    /// @throws FormatError when there is no such record or the bases lie outside it.
    [[nodiscard]] QString getDNASequence(const QString& locus, qint64 start, qint64 stop,
                                         bool complement);

protected:
    virtual void startFeature(const QString& key, const QString& location) = 0;
    virtual void setOrganism(const QString& organism) = 0;
    virtual void endFeature(const QString& key, const QString& location) = 0;
    virtual void element(const QString& name, const QString& value) = 0;

    /// The record (0-based, counted by LOCUS lines) of the line being parsed.
    [[nodiscard]] int currentRecord() const { return record_; }
    /// Bases of a record's sequence, as getDNASequence().
    [[nodiscard]] QString cutDNA(int record, qint64 start, qint64 stop, bool complement);

private:
    void finishQualifier();

    QHash<QString, int> loci_; // first accession -> record

    // parse state
    int record_ = 0;
    bool qualifierPending_ = false;
    bool valueOpened_ = false; // the pending value left its opening quote open on its first line
    flatfile::ValueQuote valueQuote_ = flatfile::ValueQuote::None;
    QString qualifierName_;
    QString value_;
};

} // namespace spotrix
