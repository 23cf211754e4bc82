/*
 * Parses GenBank records in one pass, passing features to the subclass as a start, their
 * qualifiers and an end. Both the location and a qualifier value can run over several lines, so
 * each is buffered until a later line shows it is complete. When DNA is kept, each record's
 * sequence goes to a scratch file under its record number, and loci_ maps accession text to that
 * number. Lookups by name therefore need a parse with DNA kept.
 */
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
    // Only a value joined from several lines is unquoted here: "MKV and LLA" join to "MKV LLA" and
    // lose the outer quotes. The size test keeps a lone quote from counting as both opening and
    // closing.
    if (valueSpansLines_ && value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
        value.endsWith(QLatin1Char('"'))) {
        value.chop(1);
        value.remove(0, 1);
    }
    const QString name = qualifierName_;
    // State is cleared before the callback, so the next call reports nothing until another
    // qualifier is read.
    qualifierPending_ = false;
    valueSpansLines_ = false;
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
    endedInsideRecord_ = false;
    qualifierPending_ = false;
    valueSpansLines_ = false;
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
    QString recordKey;

    // Ends the current feature. One without qualifiers has not been announced yet, so it gets its
    // start here first. The key stays set, so callers must replace or reset it, or the feature
    // would be ended twice.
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
        if (inSequence) {
            // the sequence block runs up to the record's "//"; a record that lacks it ends
            // where the next one begins
            if (flatfile::holdsEndMarker(line)) {
                // ORIGIN has already finished the last qualifier and feature, so only the sequence
                // and the record are left to close.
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
            // A LOCUS line inside a sequence is not consumed here; it goes on to the test below,
            // which opens the next record.
            inSequence = false;
            if (dna)
                dna->endBlock();
        }

        if (line.startsWith(QLatin1StringView("LOCUS"))) {
            // The first LOCUS keeps record 0 and each later one adds 1, so three records are
            // numbered 0, 1 and 2.
            if (seenLocus)
                ++record_;
            seenLocus = true;
            recordOpen = true;
            recordKey.clear();
        }

        if (line.startsWith(QLatin1StringView("//"))) {
            // a record without a sequence block ends here as well
            finishQualifier();
            finishFeature();
            key.reset();
            recordOpen = false;
            continue;
        }

        if (const auto text = flatfile::genBankOrganism(line)) {
            // The name is collected until the first qualifier after it; later organism lines are
            // consumed without effect.
            if (organismLive) {
                if (!organism.isEmpty())
                    organism += QLatin1Char(' ');
                appendWithin(organism, *text, textLimit, "organism name");
            }
            continue;
        }

        if (line.startsWith(QLatin1StringView("ORIGIN"))) {
            // The feature table ends here, so its last qualifier and feature are reported before
            // sequence lines begin.
            finishQualifier();
            finishFeature();
            key.reset();
            inSequence = true;
            // A record enters the map only if its block was started and it has an accession; when
            // two share one accession, the first keeps it.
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
            // The start is held back, because continuation lines may still extend the location.
            locationOpen = true;
            // ACCESSION lines come through the same form test as features, and their text becomes
            // the record's lookup name.
            if (feature->key == QLatin1StringView("ACCESSION"))
                recordKey = feature->location.toString();
            continue;
        }

        if (const auto qualifier = flatfile::genBankQualifier(line)) {
            if (organismLive && !organism.isEmpty()) {
                organismLive = false;
                setOrganism(organism);
            }
            finishQualifier();
            // The first qualifier shows that the location is complete, so the feature is announced
            // now, ahead of its qualifiers; later qualifiers find locationOpen false.
            if (locationOpen && key) {
                startFeature(*key, location);
                locationOpen = false;
            }
            qualifierPending_ = true;
            qualifierName_ = qualifier->name.toString();
            value_ = qualifier->value.toString();
            continue;
        }

        if (const auto text = flatfile::genBankContinuation(line)) {
            // Text belongs to the pending qualifier if there is one, otherwise to the location, so
            // "join(1..9," and "20..29)" become "join(1..9, 20..29)".
            QString& buffer = qualifierPending_ ? value_ : location;
            buffer += QLatin1Char(' ');
            appendWithin(buffer, *text, textLimit, "qualifier value");
            if (qualifierPending_)
                valueSpansLines_ = true;
            continue;
        }
    }

    // Still set when a record opened by LOCUS never reached its "//". Clearing the pending flag
    // and the key turns the two finishing calls below into no-ops; a source without any LOCUS line
    // still has its last feature reported.
    if (recordOpen) {
        // cut off: a value may have lost its end, so the open feature is dropped
        endedInsideRecord_ = true;
        qualifierPending_ = false;
        valueSpansLines_ = false;
        qualifierName_.clear();
        value_.clear();
        key.reset();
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
