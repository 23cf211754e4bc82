#pragma once

#include "io/DnaScratchFile.h"
#include "io/SequenceSource.h"
#include "io/TextLineReader.h"

#include <QString>

#include <memory>

namespace spotrix {

/// What the EMBL and GenBank line readers share: their source, read afresh by every parse,
/// and the private scratch file that keeps the sequence of each entry (record) of a parse when
/// the reader asks for it, from which coding DNA is cut. Proteins that keep their DNA in the
/// scratch file keep it alive after the parser has gone. One object is used by one thread.
class FlatFileParser {
public:
    virtual ~FlatFileParser();

    FlatFileParser(const FlatFileParser&) = delete;
    FlatFileParser& operator=(const FlatFileParser&) = delete;

    /// Upper case, then reversed with A and T, G and C exchanged; other characters unchanged.
    [[nodiscard]] static QString getRevComplement(const QString& s);

    /// Bounds of the next parse (lines, sequences, gathered texts).
    void setLimits(const TextLimits& limits) { limits_ = limits; }
    [[nodiscard]] const TextLimits& limits() const { return limits_; }

    /// Whether the last parse ended inside an entry (a record), before its "//": the source
    /// seems to be cut off.
    [[nodiscard]] bool endedInsideEntry() const { return endedInsideEntry_; }
    /// Features of the last parse that the end of the source cut inside a location or a
    /// qualifier value, and that were therefore left out; every feature that was complete at
    /// the cut is reported.
    [[nodiscard]] int droppedFeatures() const { return droppedFeatures_; }

protected:
    explicit FlatFileParser(SequenceSource source);

    /// Whether the next parse keeps the sequences of the entries.
    void keepDNA(bool keep) { keepDNA_ = keep; }
    /// Size of the source: bytes of a file, characters of a text.
    [[nodiscard]] qint64 sourceLength() const { return source_.length(); }

    /// Opens the source for a new parse, with an empty scratch file when DNA is kept, and
    /// forgets what the last parse noted about a cut.
    /// @throws IoError when the source cannot be opened.
    [[nodiscard]] SequenceSource::Opened openForParse();
    void noteEndedInsideEntry() { endedInsideEntry_ = true; }
    void noteDroppedFeature() { ++droppedFeatures_; }
    /// Opens the source for another pass that keeps nothing.
    [[nodiscard]] SequenceSource::Opened openSource() const { return source_.open(); }
    /// The scratch file of the current parse; null when DNA is not kept.
    [[nodiscard]] DnaScratchFile* keptDNA() const { return dna_.get(); }
    /// The same, to be shared with the proteins whose coding DNA stays in it.
    [[nodiscard]] std::shared_ptr<DnaScratchFile> keptDNAStore() const { return dna_; }
    /// Bases start to stop (1-based, inclusive) of an entry's kept sequence, reverse-
    /// complemented when complement is set.
    /// @throws FormatError when no DNA was kept or the bases lie outside the sequence.
    [[nodiscard]] QString cutKeptDNA(int entry, qint64 start, qint64 stop, bool complement);

private:
    SequenceSource source_;
    TextLimits limits_;
    bool keepDNA_ = false;
    bool endedInsideEntry_ = false;
    int droppedFeatures_ = 0;
    std::shared_ptr<DnaScratchFile> dna_;
};

} // namespace spotrix
