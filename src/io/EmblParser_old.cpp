/*
 * Makes proteins from an EMBL file in one pass over its lines, each cut into tokens at blanks. In
 * startImport() three things carry over from line to line: the organism words, the open CDS and a
 * quoted value that has not ended yet. Its lambda apply() writes a qualifier into the open CDS,
 * and finish() completes that CDS and moves it into the result. run() stores the result for
 * getList(), while writeFasta() works on whatever list it is given.
 */
#include "io/EmblParser_old.h"

#include "io/FlatFileSyntax.h"
#include "io/TextLineReader.h"
#include "model/Console.h"
#include "model/Errors.h"

#include <QFile>
#include <QIODevice>
#include <QStringList>

#include <exception>
#include <optional>

namespace spotrix {

namespace {

// Runs of blanks give no empty tokens, so a blank line yields an empty list and the caller must
// test for that before it looks at the first token.
QStringList tokens(const QString& line)
{
    QStringList out;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && flatfile::isSpace(line[i]))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && !flatfile::isSpace(line[i]))
            ++i;
        if (i > start)
            out << line.mid(start, i - start);
    }
    return out;
}

// The protein is created with the struct, so each emplace() starts a new one; the flags serve only
// the console messages.
struct Cds {
    ProteinPtr protein = std::make_shared<Protein>();
    bool hasGene = false;
    bool swissProt = false;
    bool trembl = false;
};

} // namespace

EmblParser_old::EmblParser_old(const QFileInfo& embl) : embl_(embl) {}

QList<ProteinPtr> EmblParser_old::startImport()
{
    QFile file(embl_.filePath());
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(embl_.filePath().toStdString() + ": " + file.errorString().toStdString());
    TextLineReader reader(file);

    QList<ProteinPtr> proteins;
    QStringList organism;
    std::optional<Cds> cds;
    // A non-empty name here is also the sign that a quoted value is still open.
    QString qualifier;              // the qualifier whose quoted value goes on, if any
    QString value;

    const auto apply = [&cds](const QString& name, const QString& text) {
        if (!cds)
            return;
        Protein& p = *cds->protein;
        if (name == QLatin1String("gene")) {
            p.setShortName(text);
            cds->hasGene = true;
        } else if (name == QLatin1String("product")) {
            p.setName(text);
        } else if (name == QLatin1String("translation")) {
            p.setAAsequence(text);
        } else if (name == QLatin1String("db_xref")) {
            if (text.startsWith(QLatin1String("SWISS-PROT:"))) {
                // The number is the length of the prefix: "SWISS-PROT:" has 11 characters,
                // "SPTREMBL:" below has 9. With several such entries the last one sets the
                // accession.
                p.setAccNo(text.mid(11));
                cds->swissProt = true;
            } else if (text.startsWith(QLatin1String("SPTREMBL:"))) {
                p.setAccNo(text.mid(9));
                cds->trembl = true;
            }
            if (cds->swissProt && cds->trembl)
                consoleLine(QStringLiteral("sp & trembl accession present !"));
        }
    };
    const auto finish = [&] {
        if (!cds)
            return;
        if (!cds->hasGene)
            consoleLine(QStringLiteral("No gene: ") + cds->protein->getName());
        cds->protein->setOrganism(organism.join(QLatin1Char(' ')));
        // Must follow the qualifiers, since pI and MW depend on the sequence.
        cds->protein->recalculate();
        proteins.append(cds->protein);
        // With no CDS open, a further finish() or apply() does nothing.
        cds.reset();
    };

    QString line;
    while (reader.readLine(line)) {
        const QStringList t = tokens(line);
        if (t.isEmpty())
            continue;
        if (t[0] == QLatin1String("OS")) {
            organism << t.mid(1);
            continue;
        }
        if (t[0] != QLatin1String("FT") || t.size() < 2)
            continue;
        // Tested before the key and "/" checks, so that continued text is never taken for a new
        // feature or qualifier.
        if (!qualifier.isEmpty()) {
            // a quoted value goes on until a line ends it with a quote
            QString rest = t.mid(1).join(QLatin1Char(' '));
            const bool ends = rest.endsWith(QLatin1Char('"'));
            if (ends)
                rest.chop(1);
            // The pieces are joined with one blank: "heat shock" and then "protein" on the next
            // line give "heat shock protein".
            value += QLatin1Char(' ') + rest;
            if (ends) {
                apply(qualifier, value);
                qualifier.clear();
            }
            continue;
        }
        // A feature key starts at index 5, right after "FT" and three blanks; qualifier lines are
        // still blank there. The size test guards the index.
        if (line.size() > 5 && !flatfile::isSpace(line[5])) {       // a feature key line
            // Closes the previous CDS before emplace() would replace it. After another key no CDS
            // is open, so apply() ignores that feature's qualifiers.
            finish();
            if (t[1] == QLatin1String("CDS"))
                cds.emplace();
            continue;
        }
        if (!t[1].startsWith(QLatin1Char('/')))
            continue;
        const QString text = t.mid(1).join(QLatin1Char(' '));
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // For /gene="abc" the "=" is at index 5, so the name is the 4 characters after the slash,
        // "gene".
        const QString name = text.mid(1, equals - 1);
        QString v = text.mid(equals + 1);
        if (v.startsWith(QLatin1Char('"'))) {
            v.remove(0, 1);
            if (v.endsWith(QLatin1Char('"'))) {
                v.chop(1);
            } else {
                // No closing quote on this line: keep the name and the text so far, and let the
                // following FT lines add to it.
                qualifier = name;
                value = v;
                continue;
            }
        }
        apply(name, v);
    }
    // The source ended inside a quoted value; what was read still counts, and it must be applied
    // before finish() closes the CDS.
    if (!qualifier.isEmpty())
        apply(qualifier, value);
    finish();
    return proteins;
}

void EmblParser_old::run()
{
    try {
        // When startImport() throws, nothing is assigned and getList() keeps its earlier content.
        proteins_ = startImport();
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("IOException: ") + QString::fromUtf8(e.what()));
    }
}

void EmblParser_old::writeFasta(const QList<ProteinPtr>& list, QIODevice& out)
{
    for (const ProteinPtr& p : list) {
        const QByteArray record = (QLatin1Char('>') + p->getShortName() + QLatin1Char('\n')
            + p->getAAsequence() + QLatin1Char('\n')).toUtf8();
        // The size compared is that of the UTF-8 bytes; a short write counts as a failure too, and
        // records already written stay in the device.
        if (out.write(record) != record.size())
            throw IoError("Cannot write FASTA: " + out.errorString().toStdString());
    }
}

} // namespace spotrix
