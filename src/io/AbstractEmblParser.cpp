#include "io/AbstractEmblParser.h"

#include "io/FlatFileSyntax.h"
#include "io/GenomeProteinList.h"
#include "io/TextLineReader.h"
#include "model/Errors.h"
#include "model/extProtein.h"

#include <QIODevice>
#include <QRegularExpression>

namespace spotrix {

namespace {

bool isEntryEnd(const QString& line)
{
    return line.startsWith(QLatin1StringView("//"));
}

} // namespace

AbstractEmblParser::AbstractEmblParser(const QFileInfo& embl)
    : FlatFileParser(SequenceSource::fromFile(embl))
{
}

AbstractEmblParser::AbstractEmblParser(const QString& embldata)
    : FlatFileParser(SequenceSource::fromText(embldata))
{
}

AbstractEmblParser::AbstractEmblParser(QIODevice& device, qint64 length)
    : FlatFileParser(SequenceSource::fromDevice(device, length))
{
}

void AbstractEmblParser::finishQualifier()
{
    if (!qualifierName_)
        return;
    // Only a value that ends in "}" is cut, and from its first "{": "kinase {ECO:1}" becomes
    // "kinase " and, once trimmed, "kinase".
    if (!value_.isEmpty() && value_.endsWith(QLatin1Char('}'))) {
        const qsizetype brace = value_.indexOf(QLatin1Char('{'));
        if (brace >= 0)
            value_.truncate(brace);
    }
    // a flag qualifier (/pseudo) or an empty value (/note="") is valid and passes as empty
    const QString name = *qualifierName_;
    const QString value = flatfile::trimmed(value_);
    // The pending state is emptied before the callback, so a second call without a new qualifier
    // reports nothing.
    qualifierName_.reset();
    value_.clear();
    element(name, value);
}

void AbstractEmblParser::startParsing()
{
    const SequenceSource::Opened opened = openForParse();
    TextLineReader reader(*opened.device, -1, limits().maxLineBytes);
    const qsizetype textLimit = limits().maxSequenceLength;

    DnaScratchFile* const dna = keptDNA();
    taxonomy_.reset();
    entry_ = 0;
    lineNumber_ = 0;
    qualifierName_.reset();
    value_.clear();
    valueQuote_ = flatfile::ValueQuote::None;

    QString organism;
    bool organismLive = true;
    std::optional<QString> key;
    QList<CodingArea> pieces;
    bool inSequence = false;
    bool entryOpen = false;       // a line of an entry has been read since the last "//"
    bool locationCut = false;     // the source ended inside the location of the pending feature
    bool lineInFeature = false;   // the line just read went into the pending feature
    bool lineClosedValue = false; // ... and ended a quoted value

    const auto finishFeature = [&] {
        finishQualifier();
        if (!pieces.isEmpty() && key)
            endCDSRNA(*key, pieces);
        key.reset();
        pieces.clear();
    };

    QString line;
    while (reader.readLine(line)) {
        ++lineNumber_;
        lineInFeature = false;
        lineClosedValue = false;
        entryOpen = entryOpen || !QStringView(line).trimmed().isEmpty();

        if (dna) {
            if (inSequence) {
                if (flatfile::holdsEndMarker(line)) {
                    dna->endBlock();
                    inSequence = false;
                } else {
                    // a sequence line matches none of the line forms below
                    dna->appendLine(line);
                    continue;
                }
            } else if (line.startsWith(QLatin1StringView("SQ"))) {
                inSequence = dna->beginBlock(entry_);
            }
        }

        // "//" ends an entry, and the entry's last feature with it; no other line test takes it
        if (isEntryEnd(line)) {
            finishFeature();
            entryOpen = false;
            ++entry_;
            continue;
        }

        if (organismLive) {
            if (const auto text = flatfile::emblOrganism(line)) {
                if (!organism.isEmpty())
                    organism += QLatin1Char(' ');
                appendWithin(organism, *text, textLimit, "organism name");
                continue;
            }
        }

        if (const auto feature = flatfile::emblFeature(line)) {
            finishFeature();
            key = feature->key.toString();
            lineInFeature = true;
            const bool outerComplement = feature->outerComplement;
            QString location = line;
            QString last = line;
            while (last.endsWith(QLatin1Char(','))) {
                if (!reader.readLine(last)) {
                    locationCut = true;
                    break;
                }
                ++lineNumber_;
                appendWithin(location, flatfile::withoutFtPrefix(last), textLimit, "location");
            }
            pieces = flatfile::emblPieces(location, outerComplement);
            startCDSRNA(*key, pieces);
            continue;
        }

        if (const auto qualifier = flatfile::emblQualifier(line)) {
            if (organismLive && !organism.isEmpty()) {
                organismLive = false;
                setOrganism(organism);
            }
            finishQualifier();
            qualifierName_ = qualifier->name.toString();
            lineInFeature = true;
            QStringView value = qualifier->value;
            valueQuote_ = qualifier->quote;
            lineClosedValue = valueQuote_ == flatfile::ValueQuote::Closed;
            // an opening quote is still there only when the value goes on over further lines
            if (valueQuote_ == flatfile::ValueQuote::Open)
                value = value.sliced(1);
            value_ = value.toString();
            continue;
        }

        if (const auto text = flatfile::emblContinuation(line)) {
            // Lines such as "FT   variation       5933^5934" are continuation lines too; once
            // a quoted value has its closing quote they must not grow it, or their text
            // would end up inside a protein's translation.
            if (valueQuote_ == flatfile::ValueQuote::Closed) {
                // ... but a "/" there starts a qualifier that the end of a source cut short
                lineInFeature = text->startsWith(u'/');
                continue;
            }
            lineInFeature = true;
            QStringView piece = *text;
            if (flatfile::closesQuotedValue(piece)) {
                piece.chop(1);
                valueQuote_ = flatfile::ValueQuote::Closed;
                lineClosedValue = true;
            }
            value_ += QLatin1Char(' ');
            appendWithin(value_, piece, textLimit, "qualifier value");
            continue;
        }

        if (line.startsWith(QLatin1StringView("OC"))) {
            const int group = flatfile::organismGroupOfTaxonomy(line);
            if (group >= 0)
                setOrganismGroup(group);
            if (!taxonomy_)
                taxonomy_ = QString();
            appendWithin(*taxonomy_, flatfile::trimmed(QStringView(line).sliced(2)), textLimit,
                         "taxonomy");
            if (line.endsWith(QLatin1Char('.')) || !line.endsWith(QLatin1Char(';'))) {
                QString taxonomy = *taxonomy_;
                taxonomy_.reset();
                taxonomy.chop(1);
                setTaxonomy(taxonomy);
            }
            continue;
        }

        if (line.startsWith(QLatin1StringView("AC"))) {
            static const QRegularExpression prefix(QStringLiteral("AC\\s+"));
            setEMBLAccession(QString(line).remove(prefix));
            continue;
        }

        if (const auto type = flatfile::emblLineType(line)) {
            EMBLFeature(type->code.toString(), type->text.toString());
            continue;
        }
    }

    if (key) {
        // The source ends without the entry's "//" inside this feature. It is reported when it
        // is complete as it stands; cut inside its location or a value (a translation would
        // come out shorter) it is left out.
        const bool valueOpen = qualifierName_ && valueQuote_ == flatfile::ValueQuote::Open;
        const bool lineCut = !reader.lastLineEnded() && lineInFeature && !lineClosedValue;
        if (valueOpen || lineCut || locationCut) {
            if (!pieces.isEmpty())
                noteDroppedFeature();
            qualifierName_.reset();
            value_.clear();
            key.reset();
        }
    }
    finishFeature();
    if (entryOpen)
        noteEndedInsideEntry();
    if (dna)
        dna->endBlock();
    parsingStopped();
}

QString AbstractEmblParser::getDNASequence(qint64 start, qint64 stop, bool complement, int entry)
{
    return cutKeptDNA(entry, start, stop, complement);
}

QString AbstractEmblParser::getDNASequence(const extProtein& protein, int entry)
{
    const QList<CodingArea> pieces = protein.getCodingRegions();
    // The pieces are checked against the entry's length before any is cut. If the entry has no
    // block, this check is skipped and cutting the first piece reports the problem.
    if (const DnaScratchFile* dna = keptDNA(); dna && dna->hasBlock(entry))
        GenomeProteinList::checkCodingLength(pieces, dna->blockLength(entry));
    QString dna;
    // Pieces are appended in list order, so 1..3 and 7..9 give six letters.
    for (const CodingArea& piece : pieces)
        dna += getDNASequence(piece.getStartPos(), piece.getStopPos(), piece.isComplement(), entry);
    return dna;
}

void AbstractEmblParser::extractDNA(QIODevice& out)
{
    const SequenceSource::Opened opened = openSource();
    TextLineReader reader(*opened.device);
    QByteArray letters;
    bool inSequence = false;
    QString line;
    // A short write counts as failure too; the buffer is emptied only after all of it was
    // accepted.
    const auto write = [&out, &letters] {
        if (out.write(letters) != letters.size())
            throw IoError("Cannot write the DNA: " + out.errorString().toStdString());
        letters.clear();
    };
    while (reader.readLine(line)) {
        if (inSequence) {
            if (line.contains(QLatin1StringView("//")))
                inSequence = false;
            else
                flatfile::appendSequenceLetters(line, letters);
            // Writing about every 1048576 letters keeps memory use small for long sequences; the
            // call after the loop writes the rest.
            if (letters.size() >= (1 << 20))
                write();
        } else if (line.startsWith(QLatin1StringView("SQ"))) {
            inSequence = true;
        }
    }
    write();
}

} // namespace spotrix
