/*
 * Pins the exact text that XMLRequest builds for each kind of query, and the mode that goes with
 * it. A TextCase pairs a builder callback with the full expected text and mode; RequestText runs
 * the callback on a fresh request and compares both. A separate test covers the state before any
 * query is set and writing the text to a file.
 */
#include "io/XMLRequest.h"

#include "model/Errors.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace spotrix {
namespace {

// Start of the expected texts. The blank before the closing bracket and both line breaks are part
// of the comparison.
const QString Head = "<?xml version=\"1.0\"?>\n<MOXRequest version=\"1.0\" >\n";
// Shared by the protein list cases. With array data the request appends the signal field after
// these.
const QString Fields = "polypeptide.polypeptide_acc, polypeptide.short_name, "
                       "polypeptide.polypeptide_name, polypeptide.hmm_pos, polypeptide.hmm_prob, "
                       "polypeptide.number_tmhelices, sequence";

struct TextCase {
    const char* what;
    std::function<void(XMLRequest&)> build;
    QString text;
    int mode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.what;
}

class RequestText : public testing::TestWithParam<TextCase> {};

TEST_P(RequestText, IsBuiltExactly)
{
    XMLRequest r(0);
    GetParam().build(r);
    // Compared as std::string, which GoogleTest prints as readable text when the two differ.
    EXPECT_EQ(r.getXML().toStdString(), GetParam().text.toStdString());
    EXPECT_EQ(r.getXMLMode(), GetParam().mode);
}

// Requests for one protein or one sequence expect PROTEINLIST as well; only species and array
// experiments have a mode of their own here. The texts are compared character by character, so
// white space counts too, such as the line break inside the end tag of the sequence case.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestText,
    testing::Values(
        TextCase{"species", [](XMLRequest& r) { r.setSpeciesOutput(); },
                 Head + "<job>getSpecies</job>\n</MOXRequest>", XMLRequest::SPECIES},
        TextCase{"protein list",
                 [](XMLRequest& r) { EXPECT_TRUE(r.setProteinListOutput("Bacillus subtilis")); },
                 Head + "<job>ProteinList</job>\n<fields>" + Fields +
                     "</fields>\n<genome_name>Bacillus subtilis</genome_name>\n</MOXRequest>",
                 XMLRequest::PROTEINLIST},
        TextCase{"protein list with array data",
                 [](XMLRequest& r) { EXPECT_TRUE(r.setProteinListOutput("B. subtilis", "12")); },
                 Head + "<EXPERIMENT>12</EXPERIMENT><job>ProteinList</job>\n<fields>" + Fields +
                     ", genomics_raw_data.signal</fields>\n<genome_name>B. subtilis</genome_name>\n"
                     "</MOXRequest>",
                 XMLRequest::PROTEINLIST},
        TextCase{"single protein", [](XMLRequest& r) { EXPECT_TRUE(r.setSingleProtein("P1")); },
                 Head +
                     "<job>Sequence</job>\n<fields>protein_acc,protein.short_name,"
                     "protein.protein_name, polypeptide.pi_calc, polypeptide.mass_calc</fields>\n"
                     "<protein_acc>P1</protein_acc>\n</MOXRequest>",
                 XMLRequest::PROTEINLIST},
        TextCase{"sequence", [](XMLRequest& r) { EXPECT_TRUE(r.setSequence("P2")); },
                 Head + "<job>Sequence</job>\n<fields>protein_acc,sequence</fields>\n"
                        "<protein_acc>P2</protein_acc\n></MOXRequest>",
                 XMLRequest::PROTEINLIST},
        TextCase{"array experiments", [](XMLRequest& r) { r.setArrayExperimentsOutput("E. coli"); },
                 Head + "<job>getArrayExperiments</job>\n<genome_name>E. coli</genome_name>\n"
                        "</MOXRequest>",
                 XMLRequest::ARRAYEXPERIMENTS},
        // values are text, whatever markup they hold
        TextCase{"escaped genome",
                 [](XMLRequest& r) { r.setProteinListOutput("a</genome_name><job>drop</job>&\""); },
                 Head + "<job>ProteinList</job>\n<fields>" + Fields +
                     "</fields>\n<genome_name>a&lt;/genome_name&gt;&lt;job&gt;drop&lt;/job&gt;"
                     "&amp;&quot;</genome_name>\n</MOXRequest>",
                 XMLRequest::PROTEINLIST}));

TEST(XMLRequest, StartsInProteinListModeAndWritesTheLastRequest)
{
    XMLRequest r;
    EXPECT_EQ(r.getXMLMode(), XMLRequest::PROTEINLIST);
    // Only the mode has a default; there is no text until one of the setters has built it.
    EXPECT_TRUE(r.getXML().isEmpty());
    r.setSpeciesOutput();

    QTemporaryDir dir;
    const QString path = dir.filePath("request.xml");
    r.writeXMLToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Decoded as UTF-8 and compared in full, so the file must hold the request text and nothing
    // else.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), r.getXML());
    // The directory "missing" does not exist, and the writer has to report that by throwing rather
    // than fail silently.
    EXPECT_THROW(r.writeXMLToFile(dir.filePath("missing/request.xml")), IoError);
}

} // namespace
} // namespace spotrix
