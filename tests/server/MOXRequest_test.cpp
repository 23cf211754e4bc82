/*
 * Sends requests through the whole handler: a request is written as XML, gzipped and passed to
 * doPost, and the answer is unpacked and read back with the transport readers. Helpers cover the
 * successful path and expect status 200, while tests of refused or failed calls look at the raw
 * status and body. Names, counts and sequences in the expectations come from the rows of the test
 * database, so the two must be changed together.
 */
#include "server/MOXRequest.h"

#include "io/Gzip.h"
#include "io/operonixxml/ExchangeXml.h"
#include "io/operonixxml/XMLRequest.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

// These tests run against the test database that the CTest fixture starts (see test-rows.sql).

namespace {

using namespace spotrix;
using namespace spotrix::operonixxml;

// The value goes into the one field that belongs to the job; for other job numbers it is ignored.
XMLRequest request(int job, const QString& value = {})
{
    XMLRequest r;
    r.setJob(job);
    if (job == XMLRequest::getExperiment)
        r.setExperiment_no(value);
    if (job == XMLRequest::getProteinList)
        r.setGenome_name(value);
    if (job == XMLRequest::getProteinAcc)
        r.setProtein_acc(value);
    return r;
}

QByteArray answerDocument(const XMLRequest& r)
{
    const Exchange e = MOXRequest().doPost(gzipCompress(writeRequest(r)));
    // A non-fatal check, because googletest's ASSERT macros need a function returning void. After
    // a failure the body is still unpacked, so a second error may follow the first.
    EXPECT_EQ(e.status, 200);
    return gzipDecompress(e.body, MOXRequest::MaxDocumentBytes);
}

QList<ProteinPtr> proteinsOf(const QString& organism)
{
    return readProteinListTransport(answerDocument(request(XMLRequest::getProteinList, organism)))
        .getProteinList();
}

ProteinPtr proteinWith(const QString& accession)
{
    return readProteinTransport(answerDocument(request(XMLRequest::getProteinAcc, accession)))
        .getProtein();
}

// Order and duplicates are kept, so comparing the result checks both.
QStringList accessions(const QList<ProteinPtr>& proteins)
{
    QStringList out;
    for (const ProteinPtr& p : proteins)
        out << p->getAccNo();
    return out;
}

TEST(MOXRequest, OrganismsCarryTheirProteinCountsInNameOrder)
{
    const auto answer = readOrganismTransport(answerDocument(request(XMLRequest::getSpecies)));
    // Organisms without proteins are listed with 0. The count is not the length of the protein
    // list: Alpha has 3 here, but its list has four entries because one protein appears once per
    // sequence.
    const QList<OrganismEntry> expected{
        {"Alpha", 3}, {"Empty", 0}, {"O'Neil coccus", 1}, {"Uncounted", 0}};
    EXPECT_EQ(answer.getOrganismList(), expected);
}

TEST(MOXRequest, ExperimentListIsEmptyWhateverTheNumber)
{
    // The second number carries SQL and the last is null; both must be answered like an ordinary
    // number, with status 200 and no entries.
    for (const QString& number : {QString("1"), QString("7; DROP TABLE gene"), QString()}) {
        const auto answer =
            readExperimentTransport(answerDocument(request(XMLRequest::getExperiment, number)));
        EXPECT_TRUE(answer.getExperimentList().isEmpty()) << number.toStdString();
    }
}

TEST(MOXRequest, ProteinListHoldsEveryStoredSequenceOfTheOrganism)
{
    const QList<ProteinPtr> list = proteinsOf("Alpha");
    // A12 (empty sequence) and A14 (no sequence) are left out; A11 has two sequences.
    ASSERT_EQ(accessions(list), (QStringList{"A10", "A11", "A11", "A13"}));

    const Protein& first = *list[0];
    EXPECT_EQ(first.getShortName(), "alpA");
    EXPECT_EQ(first.getName(), "alpha proteinone");
    EXPECT_EQ(first.getOrganism(), "Alpha");
    EXPECT_EQ(first.getAAsequence(), "mkvlaq");
    EXPECT_EQ(first.getDataSource(), Protein::DATABASE_OPERONIX);
    EXPECT_EQ(first.getSignal(), -1.0f);

    // Entries with the same accession differ only by sequence here, and their order is part of the
    // expectation.
    EXPECT_EQ(list[1]->getAAsequence(), "mstfirst");
    EXPECT_EQ(list[2]->getAAsequence(), "mstsecond");
    // no short name and no name in the database: the record's own fall-back travels
    EXPECT_EQ(list[3]->getShortName(), "OPERONIX:A13");
    EXPECT_EQ(list[3]->getName(), "");
}

TEST(MOXRequest, OrganismNameWithAQuoteIsMatchedLiterally)
{
    const QList<ProteinPtr> list = proteinsOf("O'Neil coccus");
    ASSERT_EQ(accessions(list), QStringList{"Q20"});
    EXPECT_EQ(list[0]->getOrganism(), "O'Neil coccus");
}

TEST(MOXRequest, SingleProteinTakesTheLastRowAndKeepsEmptySequences)
{
    // Where the list gives A11 twice, a single request returns one record, holding the later
    // sequence.
    const ProteinPtr twoRows = proteinWith("A11");
    EXPECT_EQ(twoRows->getAAsequence(), "mstsecond");
    EXPECT_EQ(twoRows->getOrganism(), "Alpha");
    EXPECT_EQ(twoRows->getAccNo(), "A11");
    EXPECT_EQ(twoRows->getDataSource(), Protein::DATABASE_OPERONIX);

    // These two are absent from the organism's list but can be fetched by accession. The data
    // source shows that a row was found although the sequence is empty.
    for (const char* acc : {"A12", "A14"}) {
        const ProteinPtr p = proteinWith(acc);
        EXPECT_EQ(p->getAccNo(), acc);
        EXPECT_EQ(p->getAAsequence(), "") << acc;
        EXPECT_EQ(p->getDataSource(), Protein::DATABASE_OPERONIX) << acc;
    }
}

TEST(MOXRequest, UnknownOrganismOrAccessionAnswersEmpty)
{
    EXPECT_TRUE(proteinsOf("Nobody").isEmpty());
    const ProteinPtr none = proteinWith("NONE");
    // Source 0 is how a caller recognises that nothing was found; the status is 200 all the same.
    EXPECT_EQ(none->getDataSource(), 0);
    EXPECT_TRUE(none->getAAsequence().isEmpty());
}

// Values that would change the query if they were pasted into its text.
class InjectedValue : public testing::TestWithParam<const char*> {};

// Each text is tried both as organism and as accession, since the two jobs use it in different
// queries.
TEST_P(InjectedValue, StaysData)
{
    const QString value = QString::fromUtf8(GetParam());
    EXPECT_TRUE(proteinsOf(value).isEmpty());
    EXPECT_EQ(proteinWith(value)->getDataSource(), 0);
    // nothing was dropped or changed on the way
    EXPECT_EQ(accessions(proteinsOf("Alpha")).size(), 4);
    EXPECT_EQ(readOrganismTransport(answerDocument(request(XMLRequest::getSpecies)))
                  .getOrganismList()
                  .size(),
              4);
}

// The percent signs would match stored names if the comparison used LIKE, and "$1" has the form of
// a PostgreSQL parameter.
INSTANTIATE_TEST_SUITE_P(Quotes, InjectedValue,
                         testing::Values("Alpha' OR '1'='1", "x'; DROP TABLE genome; --",
                                         "A10' OR 'x'='x", "Alpha%", "%", "\\' OR 1=1 --", "$1",
                                         "Alpha\"; DELETE FROM protein; --"));

struct BadRequest {
    const char* what;
    QByteArray body;
};

class RefusedRequest : public testing::TestWithParam<BadRequest> {};

TEST_P(RefusedRequest, GetsBadRequestWithoutBody)
{
    const Exchange e = MOXRequest().doPost(GetParam().body);
    EXPECT_EQ(e.status, 400);
    EXPECT_TRUE(e.body.isEmpty());
}

QByteArray gz(const char* xml)
{
    return gzipCompress(QByteArray(xml));
}

QByteArray oversized()
{
    // incompressible bytes just over the limit, behind a valid gzip header
    QByteArray b = gzipCompress(writeRequest(request(1)));
    quint32 x = 12345;
    // Bytes are added singly, so the loop stops at one byte over the limit. The generator's top
    // eight bits supply the filling, and the fixed start value makes the body the same in each
    // run.
    while (b.size() <= MOXRequest::MaxRequestBytes) {
        x = x * 1664525u + 1013904223u;
        b.append(static_cast<char>(x >> 24));
    }
    return b;
}

// Each entry should fail for one reason only. Jobs 0 and 5 lie just outside the valid range of 1
// to 4. The entity case expands to only 100 characters, ten times ten, so its size cannot be what
// gets it refused. The array is filled before main runs, so compression already happens at
// start-up.
const BadRequest badRequests[] = {
    {"empty body", QByteArray()},
    {"not gzip", QByteArray("<XMLRequest job=\"1\"/>")},
    {"truncated gzip", gz("<XMLRequest job=\"1\"/>").chopped(4)},
    {"not XML", gz("hello")},
    {"another root", gz("<XMLOrganismTransport/>")},
    {"unknown child", gz("<XMLRequest job=\"3\"><genome>Alpha</genome></XMLRequest>")},
    {"job not a number", gz("<XMLRequest job=\"one\"/>")},
    {"no job", gz("<XMLRequest><genome_name>Alpha</genome_name></XMLRequest>")},
    {"job 0", gz("<XMLRequest job=\"0\"/>")},
    {"job 5", gz("<XMLRequest job=\"5\"/>")},
    {"entity expansion", gz("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
                            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                            "<XMLRequest job=\"3\"><genome_name>&b;</genome_name></XMLRequest>")},
    {"compressed body too large", oversized()},
    {"inflates beyond the limit", gzipCompress(QByteArray(4 * MOXRequest::MaxDocumentBytes, ' '))},
};

INSTANTIATE_TEST_SUITE_P(Bodies, RefusedRequest, testing::ValuesIn(badRequests),
                         [](const testing::TestParamInfo<BadRequest>& info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so "job
                             // 0" becomes "job_0". Descriptions must still differ after this
                             // replacement.
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(MOXRequest, BombStaysWithinTheCompressedLimit)
{
    // the inflating case above must be refused for its inflated size, not its body size
    EXPECT_LE(gzipCompress(QByteArray(4 * MOXRequest::MaxDocumentBytes, ' ')).size(),
              MOXRequest::MaxRequestBytes);
}

TEST(MOXRequest, DatabaseFailureGetsServerErrorWithoutBody)
{
    // a socket folder that does not exist: no server can answer
    const MOXRequest unreachable("host=/nonexistent-spotrix-socket port=1 connect_timeout=5");
    // One request for each job, so that each path meets the failed connection. Job 2 also gets
    // 500, although its list is empty with a working database, which shows that it depends on the
    // connection too.
    for (const XMLRequest& r :
         {request(1), request(2, "1"), request(3, "Alpha"), request(4, "A10")}) {
        const Exchange e = unreachable.doPost(gzipCompress(writeRequest(r)));
        EXPECT_EQ(e.status, 500) << r.getJob();
        EXPECT_TRUE(e.body.isEmpty()) << r.getJob();
    }
}

TEST(MOXRequest, GetIsAnsweredAsPost)
{
    // The GET entry point takes the same gzipped body as POST, and the name with a quote shows
    // that its value is handled the same way.
    const Exchange e = MOXRequest().doGet(gzipCompress(writeRequest(request(3, "O'Neil coccus"))));
    ASSERT_EQ(e.status, 200);
    EXPECT_EQ(readProteinListTransport(gzipDecompress(e.body, MOXRequest::MaxDocumentBytes))
                  .getProteinList()
                  .size(),
              1);
}

} // namespace
