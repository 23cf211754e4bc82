#include "io/AbstractGenBankParser.h"

#include "io/FlatFileSyntax.h"
#include "io/TextLineReader.h"
#include "model/Errors.h"

#include <QIODevice>

#include <optional>

namespace spotrix {

AbstractGenBankParser::AbstractGenBankParser(const QString& gbkdata)
    : FlatFileParser(SequenceSource::fromText(gbkdata))
{
}

AbstractGenBankParser::AbstractGenBankParser(const QFileInfo& gbk)
    : FlatFileParser(SequenceSource::fromFile(gbk))
{
}

AbstractGenBankParser::AbstractGenBankParser(QIODevice& device, qint64 length)
    : FlatFileParser(SequenceSource::fromDevice(device, length))
{
}

void AbstractGenBankParser::finishQualifier()
{
    if (!qualifierPending_)
        return;
    QString value = value_;
    if (valueOpened_ && value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
        value.endsWith(QLatin1Char('"'))) {
        value.chop(1);
        value.remove(0, 1);
    }
    const QString name = qualifierName_;
    qualifierPending_ = false;
    valueOpened_ = false;
    valueQuote_ = flatfile::ValueQuote::None;
    qualifierName_.clear();
    value_.clear();
    element(name, value);
}

void AbstractGenBankParser::startParsing()
{
    const SequenceSource::Opened opened = openForParse();
    TextLineReader reader(*opened.device, -1, limits().maxLineBytes);
    const qsizetype textLimit = limits().maxSequenceLength;

    DnaScratchFile* const dna = keptDNA();
    loci_.clear();
    record_ = 0;
    qualifierPending_ = false;
    valueOpened_ = false;
    valueQuote_ = flatfile::ValueQuote::None;
    qualifierName_.clear();
    value_.clear();

    QString organism;
    bool organismLive = true;
    std::optional<QString> key;
    QString location;
    bool locationOpen = false;
    bool inSequence = false;
    bool seenLocus = false;
    bool recordOpen = false;
    bool inFeatureTable = false;   // after the record's FEATURES line, before its ORIGIN
    bool lineInFeature = false;    // the line just read went into the pending feature
    bool lineClosedValue = false;  // ... and ended a quoted value
    qsizetype grownAfterClose = 0; // ... or grew a value after its closing quote, by this much
    QString recordKey;

    const auto finishFeature = [&] {
        if (!key)
            return;
        if (locationOpen)
            startFeature(*key, location);
        endFeature(*key, location);
        location.clear();
        locationOpen = false;
    };

    QString line;
    while (reader.readLine(line)) {
        lineInFeature = false;
        lineClosedValue = false;
        grownAfterClose = 0;
        if (inSequence) {
            // the sequence block runs up to the record's "//"; a record that lacks it ends
            // where the next one begins
            if (flatfile::holdsEndMarker(line)) {
                inSequence = false;
                recordOpen = false;
                if (dna)
                    dna->endBlock();
                continue;
            }
            if (!line.startsWith(QLatin1StringView("LOCUS"))) {
                if (dna)
                    dna->appendLine(line);
                continue;
            }
            inSequence = false;
            if (dna)
                dna->endBlock();
        }

        if (line.startsWith(QLatin1StringView("LOCUS"))) {
            if (seenLocus)
                ++record_;
            seenLocus = true;
            recordOpen = true;
            inFeatureTable = false;
            recordKey.clear();
        }

        if (line.startsWith(QLatin1StringView("//"))) {
            // a record without a sequence block ends here as well
            finishQualifier();
            finishFeature();
            key.reset();
            recordOpen = false;
            inFeatureTable = false;
            continue;
        }

        if (const auto text = flatfile::genBankOrganism(line)) {
            if (organismLive) {
                if (!organism.isEmpty())
                    organism += QLatin1Char(' ');
                appendWithin(organism, *text, textLimit, "organism name");
            }
            continue;
        }

        if (line.startsWith(QLatin1StringView("ORIGIN"))) {
            finishQualifier();
            finishFeature();
            key.reset();
            inFeatureTable = false;
            inSequence = true;
            if (dna && dna->beginBlock(record_) && !recordKey.isEmpty() &&
                !loci_.contains(recordKey))
                loci_.insert(recordKey, record_);
            continue;
        }

        if (const auto feature = flatfile::genBankFeature(line)) {
            finishQualifier();
            finishFeature();
            key = feature->key.toString();
            appendWithin(location, feature->location, textLimit, "location");
            locationOpen = true;
            lineInFeature = true;
            if (feature->key == QLatin1StringView("ACCESSION"))
                recordKey = feature->location.toString();
            else if (feature->key == QLatin1StringView("FEATURES"))
                inFeatureTable = true;
            continue;
        }

        if (const auto qualifier = flatfile::genBankQualifier(line)) {
            if (organismLive && !organism.isEmpty()) {
                organismLive = false;
                setOrganism(organism);
            }
            finishQualifier();
            if (locationOpen && key) {
                startFeature(*key, location);
                locationOpen = false;
            }
            qualifierPending_ = true;
            qualifierName_ = qualifier->name.toString();
            value_ = qualifier->value.toString();
            valueQuote_ = qualifier->quote;
            valueOpened_ = valueQuote_ == flatfile::ValueQuote::Open;
            lineInFeature = true;
            lineClosedValue = valueQuote_ == flatfile::ValueQuote::Closed;
            continue;
        }

        if (const auto text = flatfile::genBankContinuation(line)) {
            QString& buffer = qualifierPending_ ? value_ : location;
            if (qualifierPending_ && valueQuote_ == flatfile::ValueQuote::Closed)
                grownAfterClose = text->size() + 1;
            buffer += QLatin1Char(' ');
            appendWithin(buffer, *text, textLimit, "qualifier value");
            lineInFeature = true;
            if (qualifierPending_ && valueQuote_ == flatfile::ValueQuote::Open &&
                flatfile::closesQuotedValue(*text)) {
                valueQuote_ = flatfile::ValueQuote::Closed;
                lineClosedValue = true;
            }
            continue;
        }

        // a flag qualifier ("/pseudo") is passed over; at a cut it may be a qualifier that
        // lost its "=" and value
        lineInFeature = key && QStringView(line).trimmed().startsWith(u'/');
    }

    if (recordOpen) {
        noteEndedInsideEntry();
        // The source ends before the record's "//". The feature open at the cut is reported
        // when it is complete as it stands, and left out when the end falls inside its location
        // or one of its values (a translation would come out shorter).
        const bool valueOpen = qualifierPending_ && valueQuote_ == flatfile::ValueQuote::Open;
        bool lineCut = !reader.lastLineEnded() && lineInFeature && !lineClosedValue;
        if (lineCut && grownAfterClose > 0) {
            // a piece of the line after a finished value: the start of the next feature, cut
            value_.chop(grownAfterClose);
            lineCut = false;
        }
        const bool locationCut = locationOpen && !flatfile::locationComplete(location);
        if (key && (valueOpen || lineCut || locationCut)) {
            if (inFeatureTable)
                noteDroppedFeature();
            qualifierPending_ = false;
            qualifierName_.clear();
            value_.clear();
            key.reset();
            location.clear();
            locationOpen = false;
        }
    }
    finishQualifier();
    finishFeature();
    if (dna)
        dna->endBlock();
}

QString AbstractGenBankParser::cutDNA(int record, qint64 start, qint64 stop, bool complement)
{
    return cutKeptDNA(record, start, stop, complement);
}

QString AbstractGenBankParser::getDNASequence(const QString& locus, qint64 start, qint64 stop,
                                              bool complement)
{
    // The name is matched exactly against the ACCESSION text, not the name on the LOCUS line; an
    // unknown one throws.
    const auto it = loci_.constFind(locus);
    if (it == loci_.cend())
        throw FormatError("no sequence for " + locus.toStdString());
    return cutDNA(*it, start, stop, complement);
}

} // namespace spotrix
