/*
 * Feeds species, array experiment and protein answers to the XML parsers, from byte arrays and
 * over a local HTTP server, and checks what reaches their XMLImportAcceptor. Recorder plays the
 * acceptor and writes the calls down as strings, so comparing one list checks the calls, their
 * order and their values. Tests call run() for parsing plus handover, and startParse() where they
 * need the success flag and getResult() alone. The network test runs its parser on a worker
 * thread, because the server needs the event loop of the test thread.
 */
#include "io/XMLArrayExpParser.h"
#include "io/XMLProteinParser.h"
#include "io/XMLSpeciesParser.h"
#include "model/Workers.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <atomic>

namespace spotrix {
namespace {

// The two query methods leave no entry. Since setWaiting() and showError() do, a test that expects
// a single entry also proves that run() made neither of those calls.
class Recorder : public XMLImportAcceptor {
public:
    void setWaiting(bool w) override { calls << (w ? "waiting true" : "waiting false"); }
    void setProteins(CombiList proteins) override
    {
        QStringList names;
        for (const ProteinPtr& p : proteins)
            names << p->getShortName();
        calls << "proteins " + names.join(',');
        // Keeps the shared proteins alive after the by-value list is gone, so that a test can look
        // into the records once run() has returned.
        received = proteins.proteins();
    }
    bool isWaiting() const override { return false; }
    QObject* getComponent() const override { return nullptr; }
    void showError(const QString& text, const QString& title) override
    {
        calls << "error " + title + ": " + text;
    }
    void setSpecies(std::optional<QStringList> organisms) override
    {
        // An absent list and an empty one must stay distinguishable: nullopt gives "species none",
        // an empty list gives "species " with nothing after the blank.
        calls << (organisms ? "species " + organisms->join(',') : QString("species none"));
    }
    void setArrayExperiments(QList<ArrayExperiment> experiments) override
    {
        QStringList parts;
        for (const ArrayExperiment& e : experiments)
            parts << e.getNo() + "/" + e.getName() + "/" + e.getComment();
        calls << "experiments " + parts.join(',');
    }
    QStringList calls;
    QList<ProteinPtr> received;
};

TEST(XMLParser, SpeciesAnswer)
{
    Recorder r;
    XMLSpeciesParser parser(QByteArray(R"(<?xml version="1.0"?>
<MOXAnswer><Genome genome_name="Escherichia coli"/><Genome genome_name="B &amp; C"/></MOXAnswer>)"),
                            &r, XMLRequest(XMLRequest::SPECIES));
    parser.run();
    EXPECT_EQ(r.calls, QStringList{"species Escherichia coli,B & C"});
}

TEST(XMLParser, ArrayExperimentAnswer)
{
    Recorder r;
    XMLArrayExpParser parser(QByteArray(R"(<ExperimentList count="2">
  <Experiment experiment_no="7" experiment_name="heat" comment="42 C, 10 min"/>
  <Experiment experiment_no="8" experiment_name="cold" comment=""/>
</ExperimentList>)"),
                             &r, XMLRequest(XMLRequest::ARRAYEXPERIMENTS));
    parser.run();
    EXPECT_EQ(parser.getCount(), 2);
    // The comma in "42 C, 10 min" belongs to the attribute, the one before 8 comes from join().
    // The text ends in a slash because the second comment is empty.
    EXPECT_EQ(r.calls, QStringList{"experiments 7/heat/42 C, 10 min,8/cold/"});
}

// P2 stands before P1 so that the handover order can differ from the document order, and only P2
// carries a signal. The numbers that the failure test replaces occur once each, so replace()
// changes a single record.
const QByteArray ProteinAnswer = R"(<ProteinList organism_name="Bacillus subtilis" count="2">
<Protein protein.protein_acc="P2" protein.short_name="yxaB" protein.protein_name="unknown"
  sequence="MKKLLIALSLAAAGTQAQAKEHHHHHH" polypeptide.number_TMhelices="1"
  polypeptide.hmm_pos="22" polypeptide.hmm_prob="0.9" genomics_raw_data.signal="0.5"/>
<Protein protein.protein_acc="P1" protein.short_name="abcA" protein.protein_name="transporter"
  sequence="MSTNPKPQRKTKRNTNRRPQDVKFPGG" polypeptide.number_TMhelices="0"
  polypeptide.hmm_pos="0" polypeptide.hmm_prob="0.1"/>
</ProteinList>)";

TEST(XMLParser, ProteinAnswerBuildsComputedRecordsInRecordOrder)
{
    Recorder r;
    XMLProteinParser parser(ProteinAnswer, &r, XMLRequest());
    parser.run();
    // abcA comes first although the document lists it last, so received[1] is P2. This has to be
    // an ASSERT, because the lines below index into received.
    ASSERT_EQ(r.calls, QStringList{"proteins abcA,yxaB"});
    const Protein& second = *r.received[1];
    EXPECT_EQ(second.getAccNo(), "P2");
    EXPECT_EQ(second.getName(), "unknown");
    EXPECT_EQ(second.getOrganism(), "Bacillus subtilis");
    EXPECT_EQ(second.getDataSource(), Protein::DATABASE_OPERONIX);
    EXPECT_EQ(second.getTMhelices(), 1);
    EXPECT_EQ(second.getCleavagePosition(), 22);
    EXPECT_FLOAT_EQ(second.getCleavageProbability(), 0.9f);
    EXPECT_FLOAT_EQ(second.getSignal(), 0.5f);
    // The answer contains neither a pI nor a mass, so positive values show that they were computed
    // from the sequence.
    EXPECT_GT(second.getIEP(), 0.0f);
    EXPECT_GT(second.getMass(), 0.0f);
    EXPECT_GT(second.getCleavedMW(), 0.0f);
    // Cleaving at position 22 of 27 residues leaves a shorter chain, which must weigh less than
    // the whole protein.
    EXPECT_LT(second.getCleavedMW(), second.getMass());
    EXPECT_FLOAT_EQ(r.received[0]->getSignal(), -1.0f); // no array data asked for
}

TEST(XMLParser, ProteinAnswerWithABadNumberHandsOverNothing)
{
    QByteArray broken = ProteinAnswer;
    broken.replace("polypeptide.hmm_prob=\"0.1\"", "polypeptide.hmm_prob=\"high\"");
    Recorder r;
    XMLProteinParser parser(broken, &r, XMLRequest());
    testing::internal::CaptureStderr();
    // One unreadable number fails the whole answer: P2 is intact and is read first, yet it must
    // not appear in the result either.
    EXPECT_FALSE(parser.startParse());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is not a number"), std::string::npos);
    EXPECT_TRUE(parser.getResult().isEmpty());

    // a cleavage position beyond the sequence fails only that protein
    QByteArray beyond = ProteinAnswer;
    beyond.replace("polypeptide.hmm_pos=\"22\"", "polypeptide.hmm_pos=\"500\"");
    XMLProteinParser second(beyond, &r, XMLRequest());
    testing::internal::CaptureStderr();
    second.run();
    // The message has to name the dropped record, here by its accession number. Its sequence has
    // 27 residues, far fewer than 500.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("P2"), std::string::npos);
    EXPECT_EQ(r.calls.last(), "proteins abcA");
}

TEST(XMLParser, HostileOrBrokenAnswersAreReadingFailures)
{
    // In turn: a document type that declares an entity, a root element left open, an empty
    // document, and a reference to an undeclared entity. The second holds one complete Genome
    // before it breaks off, so the empty result shows that names already read are dropped on
    // failure.
    const QByteArray bad[] = {
        "<!DOCTYPE x [<!ENTITY a \"b\">]><x><Genome genome_name=\"&a;\"/></x>",
        "<x><Genome genome_name=\"a\"/>", "", "<x>&undeclared;</x>"};
    for (const QByteArray& doc : bad) {
        Recorder r;
        XMLSpeciesParser parser(doc, &r, XMLRequest(XMLRequest::SPECIES));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(parser.startParse()) << doc.toStdString();
        // Ends the capture and drops the text. GoogleTest allows one stderr capture at a time, so
        // the next round could not start its own otherwise.
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(parser.getResult().isEmpty());
    }
}

TEST(XMLParser, FetchesByAnUncompressedPost)
{
    QTcpServer server;
    // Port 0 lets the system pick a free port; the URL below asks the server which one it got.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QByteArray received;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &received] {
        QTcpSocket* s = server.nextPendingConnection();
        s->setParent(&server);
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, &received] {
            // A request may arrive in several pieces, so they are gathered until the closing tag
            // shows up. This relies on a plain text body: a compressed one would never end in that
            // tag, no answer would go out and the wait below would run out.
            received += s->readAll();
            if (!received.endsWith("</MOXRequest>"))
                return;
            const QByteArray body = "<x><Genome genome_name=\"a\"/></x>";
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body);
            // Pending bytes are still sent before the socket closes, so the answer is not cut
            // short.
            s->disconnectFromHost();
        });
    });
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/request").arg(server.serverPort()));

    XMLRequest request;
    request.setSpeciesOutput();
    Recorder r;
    XMLSpeciesParser parser(url, &r, request);
    // Written by the worker and polled by the test thread, hence atomic.
    std::atomic<bool> done{false};
    // the parser blocks its thread; the server here needs this one
    WorkerThread worker("old client", [&parser, &done] {
        parser.run();
        done = true;
    });
    // qWaitFor() keeps processing events while it polls, which lets the server slots run. Blocking
    // in worker.wait() straight away would leave the request unanswered.
    const bool finished = QTest::qWaitFor([&done] { return done.load(); }, 10000);
    // Joins before the ASSERT, which may leave the function and destroy the parser and recorder
    // that the worker uses. It also makes the reads of r below free of races.
    worker.wait();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(received.startsWith("POST /request HTTP/1.1\r\n"));
    // The blank line ends the headers, so the body must be exactly the request text, unencoded and
    // with nothing after it.
    EXPECT_TRUE(received.endsWith("\r\n\r\n" + request.getXML().toUtf8()));
    EXPECT_EQ(r.calls, QStringList{"species a"});

    // nobody listening: the user is told, and the empty result is handed over
    server.close();
    Recorder failed;
    XMLSpeciesParser unreachable(url, &failed, request);
    testing::internal::CaptureStderr();
    // Can run on the test thread this time, as no server here has to answer.
    unreachable.run();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(failed.calls,
              (QStringList{"error Network Error: Error connecting Operonix database", "species "}));
}

} // namespace
} // namespace spotrix
