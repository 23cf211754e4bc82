/*
 * Converts requests and answers of the current exchange to XML bytes and back. Small documents go
 * through Writer, protein lists through the append functions, and reading goes through Reader,
 * which is strict: unknown elements, stray text and malformed numbers throw FormatError. A read
 * function opens the root, consumes its children through nested callbacks and then checks the rest
 * of the document. Element names are spelled out separately on the writing and reading sides, so a
 * change to one needs the same change to the other.
 */
#include "io/operonixxml/ExchangeXml.h"

#include "model/Errors.h"
#include "model/NumberText.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace spotrix::operonixxml {

// A plain range test, so it relies on the enumerators from getSpecies to getProteinAcc having no
// gaps.
std::optional<WebJob> toWebJob(int job)
{
    if (job >= static_cast<int>(WebJob::getSpecies) &&
        job <= static_cast<int>(WebJob::getProteinAcc))
        return static_cast<WebJob>(job);
    return std::nullopt;
}

// Goes through put() so that names stay unique: A 5, B 7, A 9 becomes A 9, B 7.
void XMLOrganismTransport::setOrganismList(const QList<OrganismEntry>& entries)
{
    organisms_.clear();
    for (const OrganismEntry& e : entries)
        put(e.organism, e.proteinNumber);
}

// Keeps one entry per organism: a known name gets the new number but keeps its place, a new one
// goes to the end. The search is linear.
void XMLOrganismTransport::put(const QString& organism, int proteinNumber)
{
    for (OrganismEntry& e : organisms_) {
        if (e.organism == organism) {
            e.proteinNumber = proteinNumber;
            return;
        }
    }
    organisms_.append({organism, proteinNumber});
}

namespace {

// --- writing ---------------------------------------------------------------------------------

// Database texts may hold control characters that XML 1.0 cannot carry at all; one such
// character must not make the whole answer unreadable, so they are dropped.
bool xmlClean(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The upper bound is deliberately coarse. It catches surrogates, 0xFFFE and 0xFFFF but
        // also valid characters such as U+FB01; false only means that xmlSafe() must look at each
        // character, and there the valid ones are kept.
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u >= 0xD800)
            return false;
    }
    return true;
}

QString xmlSafe(const QString& text)
{
    if (xmlClean(text)) // the usual case: shared, not copied
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A complete surrogate pair is one valid character beyond 0xFFFF. Both halves are copied,
        // and the extra step of i keeps the second half from being judged alone and dropped below.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        // What is left here is half a pair or a code that XML 1.0 excludes.
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            continue;
        out += c;
    }
    return out;
}

// Small wrapper that opens the root in its constructor and closes it in finish(). Elements started
// through xml() must be ended by the caller first, since finish() ends the innermost open element
// and expects that to be the root.
class Writer {
public:
    explicit Writer(const QString& root) : xml_(&bytes_)
    {
        xml_.writeStartDocument();
        xml_.writeStartElement(root);
    }
    QXmlStreamWriter& xml() { return xml_; }
    void text(const QString& name, const QString& value)
    {
        xml_.writeTextElement(name, xmlSafe(value));
    }
    void optionalText(const QString& name, const QString& value)
    {
        // Null and empty differ: null leaves the element out, an empty string writes an empty
        // element.
        if (!value.isNull())
            text(name, value);
    }
    QByteArray finish()
    {
        xml_.writeEndElement();
        xml_.writeEndDocument();
        return bytes_;
    }

private:
    // Must stay declared before xml_, which writes into it: members are constructed in this order
    // and destroyed in reverse.
    QByteArray bytes_;
    QXmlStreamWriter xml_;
};

// Protein lists are the long answers (a whole proteome is some megabytes), so they are
// written straight into UTF-8 bytes rather than through QXmlStreamWriter, with the same output:
// the declaration, the root, "<", ">", "&" and '"' escaped in texts, empty texts as an open and
// a close tag, a line feed after the root, and an empty root as "<root/>".
void appendEscaped(QByteArray& out, const QString& text)
{
    // Looks for a first non-ASCII character; if there is one, the slower branch handles the whole
    // text and returns.
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            // not plain ASCII: escape as text, then encode the whole text once
            QString escaped = text;
            // The ampersand has to be replaced first. Done later, it would also hit the ampersands
            // of the other replacements and turn "&lt;" into "&amp;lt;".
            escaped.replace(u'&', QStringLiteral("&amp;"))
                .replace(u'<', QStringLiteral("&lt;"))
                .replace(u'>', QStringLiteral("&gt;"))
                .replace(u'"', QStringLiteral("&quot;"));
            out += escaped.toUtf8();
            return;
        }
    }
    // plain ASCII: one byte a character, at most six for an escaped one
    const qsizetype start = out.size();
    // Grows to the worst case at once, because put() and the default branch write without a bounds
    // check. For "a<b" that is 18 bytes, of which 1 + 4 + 1 = 6 get used.
    out.resize(start + 6 * text.size());
    // Taken after the resize, which may move the buffer.
    char* to = out.data() + start;
    const auto put = [&to](const char* s, std::size_t n) {
        std::memcpy(to, s, n);
        to += n;
    };
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'<':
            put("&lt;", 4);
            break;
        case u'>':
            put("&gt;", 4);
            break;
        case u'&':
            put("&amp;", 5);
            break;
        case u'"':
            put("&quot;", 6);
            break;
        default:
            *to++ = static_cast<char>(c.unicode());
        }
    }
    // Cuts off the unused reserve; the pointer difference is the full length, including what stood
    // in out before.
    out.resize(to - out.constData());
}

// The tag name is written as it is, so it must be a valid XML name; only the value is cleaned and
// then escaped.
void appendElement(QByteArray& out, const char* name, const QString& value)
{
    out += '<';
    out += name;
    out += '>';
    appendEscaped(out, xmlSafe(value));
    out += "</";
    out += name;
    out += '>';
}

void appendOptional(QByteArray& out, const char* name, const QString& value)
{
    if (!value.isNull())
        appendElement(out, name, value);
}

// Short name, signal and data source are written for every protein, the other fields only when not
// null. Values outside these seven fields do not travel.
void writeProtein(QByteArray& out, const Protein& p)
{
    out += "<Protein>";
    appendElement(out, "short-name", p.getShortName());
    appendOptional(out, "name", p.getName());
    appendOptional(out, "organism", p.getOrganism());
    appendOptional(out, "acc-no", p.getAccNo());
    appendOptional(out, "AAsequence", p.getAAsequence());
    appendElement(out, "signal", numtext::floatText(p.getSignal()));
    appendElement(out, "DataSource", QString::number(p.getDataSource()));
    out += "</Protein>";
}

QByteArray writeProteins(const QString& root, const QList<ProteinPtr>& proteins)
{
    // Only an estimate to avoid regrowing: one protein with 400 residues and a 30-character name
    // gives 100 + 200 + 400 + 30 = 730 bytes. If it is too low, the array still grows.
    qsizetype size = 100;
    for (const ProteinPtr& p : proteins)
        if (p)
            size += 200 + p->getAAsequence().size() + p->getName().size();
    QByteArray out;
    out.reserve(size);
    // Ends with the opening bracket of the root tag, which the root name completes.
    out += R"(<?xml version="1.0" encoding="UTF-8"?><)";
    out += root.toUtf8();
    // Null pointers are skipped throughout, so a list holding nothing else counts as empty and
    // gets the short root form.
    const bool empty =
        std::none_of(proteins.begin(), proteins.end(), [](const ProteinPtr& p) { return !!p; });
    if (empty) {
        out += "/>\n";
        return out;
    }
    out += '>';
    for (const ProteinPtr& p : proteins)
        if (p)
            writeProtein(out, *p);
    out += "</";
    out += root.toUtf8();
    out += ">\n";
    return out;
}

// --- reading ---------------------------------------------------------------------------------

[[noreturn]] void fail(const QXmlStreamReader& xml, const QString& what)
{
    // The line is where the reader stands now, which can be past the start of the offending
    // element.
    throw FormatError(
        QStringLiteral("web answer, line %1: %2").arg(xml.lineNumber()).arg(what).toStdString());
}

// Pull reader with a fixed order of use: openRoot(), then the root's attributes if wanted,
// children(), finish(). Errors leave as FormatError through fail().
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : xml_(bytes) {}

    // Moves to the root element and checks its name.
    void openRoot(const QString& name)
    {
        while (true) {
            const auto t = advance();
            if (t == QXmlStreamReader::StartElement)
                break;
            if (t == QXmlStreamReader::EndDocument)
                fail(xml_, QStringLiteral("no root element"));
        }
        if (xml_.name() != name)
            fail(xml_, QStringLiteral("root element \"%1\" where \"%2\" was expected")
                           .arg(xml_.name().toString(), name));
    }

    // Reads the children of the current element, handing each start tag to onChild, which must
    // consume the whole child.
    void children(const std::function<void(QStringView)>& onChild)
    {
        // An end tag seen here is taken as that of the current element. A callback that left its
        // child's end tag unread would therefore end this loop too early; text() and a nested
        // children() both stop just after consuming it.
        while (true) {
            const auto t = advance();
            if (t == QXmlStreamReader::EndElement)
                return;
            if (t == QXmlStreamReader::StartElement) {
                onChild(xml_.name());
                continue;
            }
            // Blanks never get here, since advance() drops them, so this is real text.
            if (t == QXmlStreamReader::Characters)
                fail(xml_, QStringLiteral("text between elements"));
            if (t == QXmlStreamReader::EndDocument)
                fail(xml_, QStringLiteral("the document ends early"));
        }
    }

    // The text of the current element, which may hold no elements.
    QString text()
    {
        // A nested element sets the reader's error state rather than throwing, so check() has to
        // follow.
        QString value = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        check();
        return value;
    }

    int intValue()
    {
        bool ok = false;
        const QString t = text();
        // Blanks around the number are allowed, but the error message quotes the text as it was
        // received.
        const int v = QLocale::c().toInt(t.trimmed(), &ok);
        if (!ok)
            fail(xml_, QStringLiteral("\"%1\" is not an integer").arg(t));
        return v;
    }

    qint16 shortValue()
    {
        bool ok = false;
        const QString t = text();
        // The range is checked by the conversion: "32767" passes, "32768" fails.
        const qint16 v = QLocale::c().toShort(t.trimmed(), &ok);
        if (!ok)
            fail(xml_, QStringLiteral("\"%1\" is not a 16-bit integer").arg(t));
        return v;
    }

    float floatValue()
    {
        const QString t = text().trimmed();
        // These special values are matched by exact spelling before the ordinary conversion.
        if (t == QLatin1String("NaN"))
            return std::numeric_limits<float>::quiet_NaN();
        if (t == QLatin1String("Infinity") || t == QLatin1String("+Infinity"))
            return std::numeric_limits<float>::infinity();
        if (t == QLatin1String("-Infinity"))
            return -std::numeric_limits<float>::infinity();
        bool ok = false;
        const float v = QLocale::c().toFloat(t, &ok);
        // toFloat() may itself accept other spellings of NaN and infinity; refusing such results
        // leaves the three forms above as the only way to send them.
        if (!ok || std::isnan(v) || std::isinf(v))
            fail(xml_, QStringLiteral("\"%1\" is not a number").arg(t));
        return v;
    }

    [[noreturn]] void unexpected(QStringView name)
    {
        fail(xml_, QStringLiteral("unexpected element \"%1\"").arg(name.toString()));
    }

    QXmlStreamReader& xml() { return xml_; }

    // The rest of the document may hold only comments, processing instructions and blanks.
    void finish()
    {
        // children() stops at the root's end tag, so without this pass an error further on, such
        // as a second root, would go unnoticed.
        while (advance() != QXmlStreamReader::EndDocument) {
            if (xml_.tokenType() != QXmlStreamReader::Characters)
                fail(xml_, QStringLiteral("content after the root element"));
        }
    }

private:
    // Single place where structural tokens are fetched and filtered, so callers see just element
    // starts and ends, real text and the document end.
    QXmlStreamReader::TokenType advance()
    {
        while (true) {
            const auto t = xml_.readNext();
            // Comes before the token is looked at, as a failed readNext() gives an invalid token
            // that matches none of the tests below.
            check();
            if (t == QXmlStreamReader::DTD)
                fail(xml_, QStringLiteral("document type declarations are not accepted"));
            if (t == QXmlStreamReader::EntityReference)
                fail(xml_, QStringLiteral("entity references are not accepted"));
            // Lets indented documents read the same as those written without line breaks.
            if (t == QXmlStreamReader::Characters && xml_.isWhitespace())
                continue;
            if (t == QXmlStreamReader::Comment || t == QXmlStreamReader::ProcessingInstruction ||
                t == QXmlStreamReader::StartDocument)
                continue;
            return t;
        }
    }

    void check()
    {
        if (xml_.hasError())
            fail(xml_, xml_.errorString());
    }

    QXmlStreamReader xml_;
};

ProteinPtr readProtein(Reader& r)
{
    // Children may come in any order and none is required: a missing one leaves the default of a
    // new Protein, a repeated one overwrites the earlier value. recalculate() is not called here.
    auto p = std::make_shared<Protein>();
    r.children([&r, &p](QStringView name) {
        if (name == u"short-name")
            p->setShortName(r.text());
        else if (name == u"name")
            p->setName(r.text());
        else if (name == u"organism")
            p->setOrganism(r.text());
        else if (name == u"acc-no")
            p->setAccNo(r.text());
        else if (name == u"AAsequence")
            p->setAAsequence(r.text());
        else if (name == u"signal")
            p->setSignal(r.floatValue());
        else if (name == u"DataSource")
            p->setDataSource(r.shortValue());
        else
            r.unexpected(name);
    });
    return p;
}

QList<ProteinPtr> readProteins(const QByteArray& xml, const QString& root)
{
    Reader r(xml);
    r.openRoot(root);
    QList<ProteinPtr> proteins;
    r.children([&r, &proteins](QStringView name) {
        if (name != u"Protein")
            r.unexpected(name);
        proteins.append(readProtein(r));
    });
    r.finish();
    return proteins;
}

} // namespace

QByteArray writeRequest(const XMLRequest& request)
{
    Writer w(QStringLiteral("XMLRequest"));
    // Must precede the first child, because attributes can only be added while the root's start
    // tag is still open.
    w.xml().writeAttribute(QStringLiteral("job"), QString::number(request.getJob()));
    w.optionalText(QStringLiteral("experiment_no"), request.getExperiment_no());
    w.optionalText(QStringLiteral("genome_name"), request.getGenome_name());
    w.optionalText(QStringLiteral("MOXVersion"), request.getMOXVersion());
    w.optionalText(QStringLiteral("protein_acc"), request.getProtein_acc());
    return w.finish();
}

QByteArray writeTransport(const XMLOrganismTransport& answer)
{
    Writer w(QStringLiteral("XMLOrganismTransport"));
    for (const OrganismEntry& e : answer.getOrganismList()) {
        w.xml().writeStartElement(QStringLiteral("OrganismEntry"));
        w.text(QStringLiteral("Organism"), e.organism);
        w.text(QStringLiteral("ProteinNumber"), QString::number(e.proteinNumber));
        w.xml().writeEndElement();
    }
    return w.finish();
}

QByteArray writeTransport(const XMLProteinListTransport& answer)
{
    return writeProteins(QStringLiteral("XMLProteinListTransport"), answer.getProteinList());
}

QByteArray writeTransport(const XMLExperimentTransport& answer)
{
    return writeProteins(QStringLiteral("XMLExperimentTransport"), answer.getExperimentList());
}

QByteArray writeTransport(const XMLProteinTransport& answer)
{
    // A null protein gives an empty list and so an empty root, which readProteinTransport() reads
    // back as an answer without protein.
    QList<ProteinPtr> one;
    if (answer.getProtein())
        one.append(answer.getProtein());
    return writeProteins(QStringLiteral("XMLProteinTransport"), one);
}

XMLRequest readRequest(const QByteArray& xml)
{
    Reader r(xml);
    r.openRoot(QStringLiteral("XMLRequest"));
    XMLRequest request;
    // Fetched before children() moves the reader off the root's start tag. Without a job attribute
    // the request keeps its default job.
    const auto attrs = r.xml().attributes();
    if (attrs.hasAttribute(QStringLiteral("job"))) {
        bool ok = false;
        const QString job = attrs.value(QStringLiteral("job")).toString();
        // Stored before the check, which does no harm: on failure fail() throws and the request is
        // discarded. The number's range is not tested here; toWebJob() does that.
        request.setJob(QLocale::c().toInt(job.trimmed(), &ok));
        if (!ok)
            fail(r.xml(), QStringLiteral("job \"%1\" is not an integer").arg(job));
    }
    r.children([&r, &request](QStringView name) {
        if (name == u"experiment_no")
            request.setExperiment_no(r.text());
        else if (name == u"genome_name")
            request.setGenome_name(r.text());
        else if (name == u"MOXVersion")
            request.setMOXVersion(r.text());
        else if (name == u"protein_acc")
            request.setProtein_acc(r.text());
        else
            r.unexpected(name);
    });
    r.finish();
    return request;
}

XMLOrganismTransport readOrganismTransport(const QByteArray& xml)
{
    Reader r(xml);
    r.openRoot(QStringLiteral("XMLOrganismTransport"));
    XMLOrganismTransport answer;
    r.children([&r, &answer](QStringView name) {
        if (name != u"OrganismEntry")
            r.unexpected(name);
        // Optionals tell a missing child from a valid empty name or a count of 0. They are
        // declared inside the callback, so nothing carries over from the previous entry.
        std::optional<QString> organism;
        std::optional<int> count;
        r.children([&r, &organism, &count](QStringView child) {
            if (child == u"Organism")
                organism = r.text();
            else if (child == u"ProteinNumber")
                count = r.intValue();
            else
                r.unexpected(child);
        });
        if (!organism || !count)
            fail(r.xml(), QStringLiteral("an organism entry without name or protein number"));
        // An organism listed twice ends up as one entry with the later number.
        answer.put(*organism, *count);
    });
    r.finish();
    return answer;
}

XMLProteinListTransport readProteinListTransport(const QByteArray& xml)
{
    XMLProteinListTransport answer;
    // The expected root name is what separates this from the experiment answer; the protein format
    // is the same.
    answer.setProteinList(readProteins(xml, QStringLiteral("XMLProteinListTransport")));
    return answer;
}

XMLExperimentTransport readExperimentTransport(const QByteArray& xml)
{
    XMLExperimentTransport answer;
    answer.setExperimentList(readProteins(xml, QStringLiteral("XMLExperimentTransport")));
    return answer;
}

XMLProteinTransport readProteinTransport(const QByteArray& xml)
{
    QList<ProteinPtr> proteins = readProteins(xml, QStringLiteral("XMLProteinTransport"));
    // Checked after the whole document has been read, so a format error anywhere in it is reported
    // first.
    if (proteins.size() > 1)
        throw FormatError("web answer: more than one protein in a single-protein answer");
    XMLProteinTransport answer;
    if (!proteins.isEmpty())
        answer.setProtein(proteins.front());
    return answer;
}

} // namespace spotrix::operonixxml
