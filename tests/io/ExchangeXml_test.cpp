/*
 * Pins the exchange XML in both directions. Requests and transports are built through their
 * setters, written, and compared byte for byte with expected documents; the readers then get the
 * same text, looser hand-written layouts and broken documents. Most expected documents are
 * literals, while the escaping test builds its reference on the spot with QXmlStreamWriter. Input
 * that a reader refuses has to surface as FormatError.
 */
#include "io/operonixxml/ExchangeXml.h"

#include "model/Errors.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QXmlStreamWriter>

namespace spotrix::operonixxml {
namespace {

// Holds no line feed: the writers put the root directly after the declaration and end the document
// with a single "\n", so expectations are put together as Decl + body + "\n".
const QByteArray Decl = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// GoogleTest prints a std::string as readable text, so a failed comparison shows both documents as
// they are.
std::string str(const QByteArray& b)
{
    return b.toStdString();
}

// The record may change what it is given: the sequence "MSLSLW" passed here comes out as "mslslw"
// in the documents below. Texts passed as {} are null strings, which is not the same as "".
ProteinPtr protein(const QString& shortName, const QString& name, const QString& organism,
                   const QString& acc, const QString& sequence, float signal, qint16 source)
{
    auto p = std::make_shared<Protein>();
    p->setShortName(shortName);
    p->setName(name);
    p->setOrganism(organism);
    p->setAccNo(acc);
    p->setAAsequence(sequence);
    p->setSignal(signal);
    p->setDataSource(source);
    return p;
}

// Arguments left out are null strings, and the writer omits their elements. Passing "" sets an
// empty but non-null text, so request(XMLRequest::getProteinList, "") still yields
// <genome_name></genome_name>.
XMLRequest request(int job, QString genome = {}, QString experiment = {}, QString acc = {})
{
    XMLRequest r;
    r.setJob(job);
    r.setGenome_name(genome);
    r.setExperiment_no(experiment);
    r.setProtein_acc(acc);
    return r;
}

// The document is kept without the XML declaration; the test puts Decl in front of it.
struct RequestCase {
    XMLRequest request;
    QByteArray document;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as RequestCase.
void PrintTo(const RequestCase& c, std::ostream* os)
{
    *os << c.document.toStdString();
}

class RequestDocument : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestDocument, IsWrittenExactlyAndReadsBack)
{
    const RequestCase& c = GetParam();
    EXPECT_EQ(str(writeRequest(c.request)), str(Decl + c.document) + "\n");
    // The reader gets the document without the final line feed that the writer adds, so that line
    // feed must stay optional on input.
    EXPECT_EQ(readRequest(Decl + c.document), c.request);
}

// The job numbers are part of the wire format: the four enumerators have to stay at 1 to 4. In the
// O'Neil case & < > become entities while the apostrophe travels as it is.
INSTANTIATE_TEST_SUITE_P(
    Jobs, RequestDocument,
    testing::Values(
        RequestCase{request(XMLRequest::getSpecies), R"(<XMLRequest job="1"/>)"},
        RequestCase{request(XMLRequest::getExperiment, {}, "17"),
                    R"(<XMLRequest job="2"><experiment_no>17</experiment_no></XMLRequest>)"},
        RequestCase{
            request(XMLRequest::getProteinList, "O'Neil & <co>"),
            R"(<XMLRequest job="3"><genome_name>O'Neil &amp; &lt;co&gt;</genome_name></XMLRequest>)"},
        RequestCase{request(XMLRequest::getProteinAcc, {}, {}, "P12345"),
                    R"(<XMLRequest job="4"><protein_acc>P12345</protein_acc></XMLRequest>)"},
        // an empty text is set and travels; only unset ones are left out
        RequestCase{request(XMLRequest::getProteinList, ""),
                    R"(<XMLRequest job="3"><genome_name></genome_name></XMLRequest>)"}));

TEST(ExchangeXml, RequestReaderTakesChildrenInAnyOrderAndAnyLayout)
{
    // The raw literal is interrupted for "\xe9" because raw strings do not process escapes. That
    // lone byte is é in ISO-8859-1 but malformed as UTF-8, so the name reads correctly only if the
    // declared encoding is honoured.
    const QByteArray doc = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- written by hand -->
<XMLRequest job=" 3 ">
  <MOXVersion>1.2</MOXVersion>
  <genome_name>Bacillus subtilis)"
                           "\xe9"
                           R"(</genome_name>
</XMLRequest>
)";
    const XMLRequest r = readRequest(doc);
    // The attribute is " 3 " in the document; blanks around the number are tolerated.
    EXPECT_EQ(r.getJob(), 3);
    EXPECT_EQ(r.getMOXVersion(), "1.2");
    EXPECT_EQ(r.getGenome_name(), QString::fromUtf8("Bacillus subtilis\u00e9"));
    // Elements that did not arrive must stay null rather than become empty, or a request that is
    // read and written again would gain elements.
    EXPECT_TRUE(r.getProtein_acc().isNull());
    EXPECT_TRUE(r.getExperiment_no().isNull());
    // A missing job attribute reads as 0 and is no error, unlike a job that is present but not a
    // number.
    EXPECT_EQ(readRequest(Decl + "<XMLRequest/>").getJob(), 0);
}

TEST(ExchangeXml, OrganismListDocuments)
{
    XMLOrganismTransport t;
    // The repeated name is deliberate: "Escherichia coli" keeps its first place but takes the last
    // count, so three inputs become two entries, 4290 and then 3.
    t.setOrganismList({{"Escherichia coli", 4289}, {"Alpha", 3}, {"Escherichia coli", 4290}});
    const QByteArray doc =
        Decl +
        "<XMLOrganismTransport>"
        "<OrganismEntry><Organism>Escherichia "
        "coli</Organism><ProteinNumber>4290</ProteinNumber></OrganismEntry>"
        "<OrganismEntry><Organism>Alpha</Organism><ProteinNumber>3</ProteinNumber></OrganismEntry>"
        "</XMLOrganismTransport>";
    EXPECT_EQ(str(writeTransport(t)), str(doc) + "\n");
    // Comparing with the transport's own list, not with the three inputs, takes the merging of
    // duplicates into account.
    EXPECT_EQ(readOrganismTransport(doc + "\n").getOrganismList(), t.getOrganismList());

    // no organism: the root alone, read back as an empty table
    EXPECT_EQ(str(writeTransport(XMLOrganismTransport())),
              str(Decl + "<XMLOrganismTransport/>") + "\n");
    EXPECT_TRUE(
        readOrganismTransport(Decl + "<XMLOrganismTransport/>").getOrganismList().isEmpty());
    // A line feed between the tags is layout and gives an empty table; "hello" in the same place
    // is refused further down.
    EXPECT_TRUE(readOrganismTransport("<XMLOrganismTransport>\n</XMLOrganismTransport>")
                    .getOrganismList()
                    .isEmpty());

    // The count comes before the name here, so an entry can be completed only at its end tag, not
    // when one particular child arrives.
    const XMLOrganismTransport byHand = readOrganismTransport(R"(<XMLOrganismTransport>
  <OrganismEntry>
    <ProteinNumber>12</ProteinNumber>
    <Organism>Mycoplasma &amp; friends</Organism>
  </OrganismEntry>
</XMLOrganismTransport>)");
    ASSERT_EQ(byHand.getOrganismList().size(), 1);
    // The extra parentheses are needed because braces do not stop the preprocessor from splitting
    // macro arguments at the comma.
    EXPECT_EQ(byHand.getOrganismList()[0], (OrganismEntry{"Mycoplasma & friends", 12}));
}

TEST(ExchangeXml, ProteinElementsFollowTheMappingOrder)
{
    XMLProteinListTransport list;
    // 0.8125 is 13/16 and therefore exact in a float, which keeps rounding out of the expected
    // text. The second signal shows that a whole number is written with its ".0".
    list.setProteinList(
        {protein("dnaA", "chromosomal replication initiator", "Escherichia coli", "P03004",
                 "MSLSLW", 0.8125f, Protein::DATABASE_OPERONIX),
         // empty short name: the element still travels, holding the name
         protein("", "hypothetical protein", "Escherichia coli", "Q1", "mk", -1.0f, 1)});
    // Element order is fixed by this text: short-name, name, organism, acc-no, AAsequence, signal,
    // DataSource. Both records end in DataSource 1, so DATABASE_OPERONIX has to keep that value.
    const QByteArray proteins =
        "<Protein><short-name>dnaA</short-name><name>chromosomal replication initiator</name>"
        "<organism>Escherichia "
        "coli</organism><acc-no>P03004</acc-no><AAsequence>mslslw</AAsequence>"
        "<signal>0.8125</signal><DataSource>1</DataSource></Protein>"
        "<Protein><short-name>hypothetical protein</short-name><name>hypothetical protein</name>"
        "<organism>Escherichia coli</organism><acc-no>Q1</acc-no><AAsequence>mk</AAsequence>"
        "<signal>-1.0</signal><DataSource>1</DataSource></Protein>";
    EXPECT_EQ(str(writeTransport(list)),
              str(Decl + "<XMLProteinListTransport>" + proteins + "</XMLProteinListTransport>") +
                  "\n");

    // The experiment transport carries the same protein elements; its document differs only in the
    // root name.
    XMLExperimentTransport experiments;
    experiments.setExperimentList(list.getProteinList());
    EXPECT_EQ(str(writeTransport(experiments)),
              str(Decl + "<XMLExperimentTransport>" + proteins + "</XMLExperimentTransport>") +
                  "\n");

    XMLProteinTransport one;
    one.setProtein(list.getProteinList()[0]);
    // "</Protein>" is 10 characters long, so adding 10 to its first position cuts the text right
    // after the first record.
    EXPECT_EQ(str(writeTransport(one)),
              str(Decl + "<XMLProteinTransport>" +
                  proteins.left(proteins.indexOf("</Protein>") + 10) + "</XMLProteinTransport>") +
                  "\n");

    // a record without texts: only the short name (empty) and the two numbers
    EXPECT_EQ(str(writeTransport(XMLProteinTransport())),
              str(Decl +
                  "<XMLProteinTransport><Protein><short-name></short-name><signal>-1.0</signal>"
                  "<DataSource>0</DataSource></Protein></XMLProteinTransport>") +
                  "\n");
}

// Protein lists are written without QXmlStreamWriter for speed; its output is the reference.
QByteArray referenceDocument(const QString& root, const QList<ProteinPtr>& proteins)
{
    // The writer encodes straight into this byte array, so the result can be compared with
    // writeTransport without a conversion.
    QByteArray b;
    QXmlStreamWriter w(&b);
    w.writeStartDocument();
    w.writeStartElement(root);
    // Tests for null and not for empty: a text set to "" still gets its element. Short name,
    // signal and data source bypass this check because they are written for every record.
    const auto optional = [&w](const QString& name, const QString& value) {
        if (!value.isNull())
            w.writeTextElement(name, value);
    };
    for (const ProteinPtr& p : proteins) {
        w.writeStartElement("Protein");
        w.writeTextElement("short-name", p->getShortName());
        optional("name", p->getName());
        optional("organism", p->getOrganism());
        optional("acc-no", p->getAccNo());
        optional("AAsequence", p->getAAsequence());
        // Knows two values only, so records passed in must have a signal of -1.0 or 0.5; number
        // formatting is pinned by other tests.
        w.writeTextElement("signal", p->getSignal() == -1.0f ? "-1.0" : "0.5");
        w.writeTextElement("DataSource", QString::number(p->getDataSource()));
        w.writeEndElement();
    }
    w.writeEndElement();
    // Also writes the line feed that closes the document, the same one the literal expectations
    // add by hand.
    w.writeEndDocument();
    return b;
}

TEST(ExchangeXml, ProteinListIsWrittenAsTheXmlWriterWouldWriteIt)
{
    // Covers what escaping can get wrong: markup characters, both kinds of quote, "]]>", tab, CR
    // and LF, a two-byte letter and a character that takes a surrogate pair in a QString. The last
    // record has no texts at all and exercises the omitted elements.
    const QList<ProteinPtr> proteins{
        protein("a&b", "x < y > z \"quoted\" 'single' ]]>", "Escherichia coli", "P1", "MKV", 0.5f,
                1),
        protein(QString::fromUtf8("caf\u00e9 & \U0001F600 <"), "tab\tcr\rlf\nend",
                QString::fromUtf8("S\u00e3o Paulo \"&\""), "", "", -1.0f, 0),
        std::make_shared<Protein>()};
    XMLProteinListTransport list;
    list.setProteinList(proteins);
    EXPECT_EQ(str(writeTransport(list)),
              str(referenceDocument("XMLProteinListTransport", proteins)));
    // Without proteins the reference closes its root as an empty element, and the fast path has to
    // do the same.
    EXPECT_EQ(str(writeTransport(XMLProteinListTransport())),
              str(referenceDocument("XMLProteinListTransport", {})));
    EXPECT_EQ(str(writeTransport(XMLExperimentTransport())),
              str(referenceDocument("XMLExperimentTransport", {})));
}

TEST(ExchangeXml, ProteinListsReadBack)
{
    XMLProteinListTransport list;
    // The signals check that no precision is lost on the way: 12345678 lies below 2^24 and is
    // exact in a float, but printed with six digits it would come back as 12345700. The source -3
    // checks the sign.
    list.setProteinList({protein("lacZ", "beta-galactosidase", "E. coli <K-12>", "P00722",
                                 "MTMITDSLAV", 1.0e-4f, 1),
                         protein("x", "y", "z", "a", "", 12345678.0f, -3)});
    const QList<ProteinPtr> back = readProteinListTransport(writeTransport(list)).getProteinList();
    // Stops the test here on a wrong count, since the loop indexes both lists up to 2.
    ASSERT_EQ(back.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const Protein& a = *list.getProteinList()[i];
        const Protein& b = *back[i];
        EXPECT_EQ(b.getShortName(), a.getShortName());
        EXPECT_EQ(b.getName(), a.getName());
        EXPECT_EQ(b.getOrganism(), a.getOrganism());
        EXPECT_EQ(b.getAccNo(), a.getAccNo());
        EXPECT_EQ(b.getAAsequence(), a.getAAsequence());
        EXPECT_EQ(b.getSignal(), a.getSignal());
        EXPECT_EQ(b.getDataSource(), a.getDataSource());
        EXPECT_EQ(b.getID(), 0); // arrivals take no id of their own
    }

    // by hand, children shuffled; the sequence goes through the record's own normalisation
    const XMLProteinTransport one = readProteinTransport(R"(<?xml version="1.0"?>
<XMLProteinTransport>
  <Protein>
    <DataSource>1</DataSource>
    <AAsequence>MKV-LA*
Q1</AAsequence>
    <acc-no>P1</acc-no>
    <signal> 2.5 </signal>
    <short-name>abc</short-name>
  </Protein>
</XMLProteinTransport>)");
    // The pointer is dereferenced in the lines below, so a missing protein has to end the test
    // here.
    ASSERT_TRUE(one.getProtein());
    // From "MKV-LA*", a line break and "Q1" the dash, star, break and digit are dropped and the
    // rest is lower-cased, leaving "mkvlaq".
    EXPECT_EQ(one.getProtein()->getAAsequence(), "mkvlaq");
    EXPECT_EQ(one.getProtein()->getShortName(), "abc");
    EXPECT_EQ(one.getProtein()->getSignal(), 2.5f);
    EXPECT_TRUE(readExperimentTransport("<XMLExperimentTransport/>").getExperimentList().isEmpty());
}

TEST(ExchangeXml, ControlCharactersFromTheDatabaseAreDroppedNotSent)
{
    XMLProteinTransport one;
    // The literal is split after \x01 because a hex escape takes every hex digit that follows:
    // "\x01b" would be one character, not two.
    one.setProtein(protein("a\x01"
                           "b",
                           "n\tm", {}, {}, {}, 0, 0));
    const QByteArray doc = writeTransport(one);
    const ProteinPtr back = readProteinTransport(doc).getProtein();
    // U+0001 is not allowed in XML 1.0, so sending it would make the document unreadable. The tab
    // in the name is allowed and has to survive.
    EXPECT_EQ(back->getShortName(), "ab");
    EXPECT_EQ(back->getName(), "n\tm");
}

// The reason is both the label of the case and the message shown when no FormatError comes.
struct BadAnswer {
    const char* why;
    QByteArray document;
};

void PrintTo(const BadAnswer& c, std::ostream* os)
{
    *os << c.why;
}

class HostileAnswer : public testing::TestWithParam<BadAnswer> {};

TEST_P(HostileAnswer, IsAFormatError)
{
    // The cast to void marks the unused result as intended; only the exception counts.
    EXPECT_THROW((void)readOrganismTransport(GetParam().document), FormatError) << GetParam().why;
}

// Each document breaks one rule. "12x" shows that leading digits do not make a count. In the
// entity case &b; would expand to merely 8 * 10 = 80 characters, so the refusal cannot depend on
// size. The external DTD stands before a root that is accepted on its own, so the DOCTYPE is what
// gets refused.
INSTANTIATE_TEST_SUITE_P(
    Documents, HostileAnswer,
    testing::Values(
        BadAnswer{"empty", ""}, BadAnswer{"other root", "<XMLProteinListTransport/>"},
        BadAnswer{"not well-formed",
                  "<XMLOrganismTransport><OrganismEntry></XMLOrganismTransport>"},
        BadAnswer{"cut off", "<XMLOrganismTransport><OrganismEntry><Organism>a</Organism>"},
        BadAnswer{"unknown element",
                  "<XMLOrganismTransport><Genome>a</Genome></XMLOrganismTransport>"},
        BadAnswer{"text between elements", "<XMLOrganismTransport>hello</XMLOrganismTransport>"},
        BadAnswer{"count not a number",
                  "<XMLOrganismTransport><OrganismEntry><Organism>a</Organism>"
                  "<ProteinNumber>12x</ProteinNumber></OrganismEntry></XMLOrganismTransport>"},
        BadAnswer{"entry without count",
                  "<XMLOrganismTransport><OrganismEntry><Organism>a</Organism></OrganismEntry>"
                  "</XMLOrganismTransport>"},
        BadAnswer{"element inside a text field",
                  "<XMLOrganismTransport><OrganismEntry><Organism><b>a</b></Organism>"
                  "<ProteinNumber>1</ProteinNumber></OrganismEntry></XMLOrganismTransport>"},
        BadAnswer{"entity expansion",
                  "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                  "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]><XMLOrganismTransport><OrganismEntry>"
                  "<Organism>&b;</Organism><ProteinNumber>1</ProteinNumber></OrganismEntry>"
                  "</XMLOrganismTransport>"},
        BadAnswer{"external DTD",
                  "<!DOCTYPE XMLOrganismTransport SYSTEM \"http://127.0.0.1:1/x.dtd\">"
                  "<XMLOrganismTransport/>"},
        BadAnswer{"undeclared entity",
                  "<XMLOrganismTransport><OrganismEntry><Organism>&x;</Organism>"
                  "<ProteinNumber>1</ProteinNumber></OrganismEntry></XMLOrganismTransport>"},
        BadAnswer{"second root", "<XMLOrganismTransport/><XMLOrganismTransport/>"}));

TEST(ExchangeXml, ProteinAndRequestReadersRejectMismatches)
{
    EXPECT_THROW((void)readProteinListTransport("<XMLProteinListTransport><Protein>"
                                                "<signal>high</signal></Protein>"
                                                "</XMLProteinListTransport>"),
                 FormatError);
    // 70000 does not fit a qint16, which ends at 32767; plain narrowing would store 70000 - 65536
    // = 4464 without notice.
    EXPECT_THROW((void)readProteinListTransport("<XMLProteinListTransport><Protein>"
                                                "<DataSource>70000</DataSource></Protein>"
                                                "</XMLProteinListTransport>"),
                 FormatError);
    // Unknown children of a protein are refused, not skipped, so a new field has to be added to
    // the reader before any sender uses it.
    EXPECT_THROW((void)readProteinListTransport("<XMLProteinListTransport><Protein>"
                                                "<pI>5.1</pI></Protein></XMLProteinListTransport>"),
                 FormatError);
    // This transport holds one protein, so a second one is an error and does not replace the
    // first.
    EXPECT_THROW((void)readProteinTransport("<XMLProteinTransport><Protein/><Protein/>"
                                            "</XMLProteinTransport>"),
                 FormatError);
    // The list documents share their content, which leaves the root name as the only thing that
    // tells them apart.
    EXPECT_THROW((void)readExperimentTransport("<XMLProteinListTransport/>"), FormatError);
    EXPECT_THROW((void)readRequest("<XMLRequest job=\"one\"/>"), FormatError);
    // The job is valid here; the unknown child alone causes the refusal.
    EXPECT_THROW((void)readRequest("<XMLRequest job=\"1\"><fields>x</fields></XMLRequest>"),
                 FormatError);
    EXPECT_THROW((void)readRequest("<MOXRequest version=\"1.0\"/>"), FormatError);
}

} // namespace
} // namespace spotrix::operonixxml
