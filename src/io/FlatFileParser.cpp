#include "io/FlatFileParser.h"

#include "io/FlatFileSyntax.h"
#include "model/Errors.h"

#include <utility>

namespace spotrix {

FlatFileParser::FlatFileParser(SequenceSource source) : source_(std::move(source)) {}

FlatFileParser::~FlatFileParser() = default;

QString FlatFileParser::getRevComplement(const QString& s)
{
    return flatfile::reverseComplement(s);
}

SequenceSource::Opened FlatFileParser::openForParse()
{
    SequenceSource::Opened opened = source_.open();
    endedInsideEntry_ = false;
    droppedFeatures_ = 0;
    dna_ = keepDNA_ ? std::make_shared<DnaScratchFile>(limits_.maxSequenceLength) : nullptr;
    return opened;
}

QString FlatFileParser::cutKeptDNA(int entry, qint64 start, qint64 stop, bool complement)
{
    if (!dna_)
        throw FormatError("no DNA has been read");
    return dna_->cut(entry, start, stop, complement);
}

} // namespace spotrix
