#include "io/XMLSequenceImport.h"

#include "io/ImportFakes.h"
#include "io/XMLImport.h"
#include "model/Errors.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>

namespace spotrix {
namespace {

using test::RecordingAcceptor;
using test::RecordingMonitor;

// The first 40 residues of MalE (P0AEX9); its signal peptide ends after residue 26.
const QString MalE = QStringLiteral("MKIKTGARILALSALTTMMFSASALAKIEEGKLVIWINGD");

ProteinPtr protein(const QString& acc, qint16 source, const QString& sequence = {})
{
    auto p = std::make_shared<Protein>();
    p->setAccNo(acc);
    p->setShortName(acc);
    p->setDataSource(source);
    p->setAAsequence(sequence);
    p->setCleavagePosition(26, 0.9f);
    return p;
}

// Answers by accession and remembers what it was asked, from whichever thread.
struct Service {
    QHash<QString, QString> sequences;
    QString failFrom; // from this accession on the service is unreachable
    QStringList asked;
    QThread* thread = nullptr;

    XMLSequenceImport::SequenceLookup lookup()
    {
        return [this](const QString& acc) {
            asked << acc;
            thread = QThread::currentThread();
            if (!failFrom.isEmpty() && acc >= failFrom)
                throw IoError("connection refused");
            return sequences.value(acc);
        };
    }
};

TEST(XMLSequenceImport, FillsOnlyTheMissingSequencesOfTheDatabaseAndRecomputes)
{
    const QList<ProteinPtr> list = {
        protein("A1", Protein::DATABASE_OPERONIX),       // answered
        protein("A2", Protein::DATABASE_OPERONIX),       // no answer
        protein("A3", Protein::DATABASE_OPERONIX, MalE), // has its sequence
        protein("A4", Protein::DATABASE_SWISSPROT),      // another source
        protein("A5", Protein::DATABASE_OPERONIX)};      // an answer without letters
    Service service;
    service.sequences = {{"A1", MalE}, {"A3", "wrong"}, {"A4", "wrong"}, {"A5", "12 -*"}};
    RecordingAcceptor acceptor;
    RecordingMonitor monitor;
    XMLSequenceImport import(list, &acceptor, service.lookup());
    import.setProgressMonitor(&monitor);

    testing::internal::CaptureStderr();
    import.run();
    const std::string console = testing::internal::GetCapturedStderr();

    EXPECT_EQ(service.asked, (QStringList{"A1", "A2", "A5"}));
    EXPECT_EQ(list[0]->getAAsequence(), MalE.toLower());
    const Protein reference("reference", MalE);
    EXPECT_EQ(list[0]->getIEP(), reference.getIEP());
    EXPECT_EQ(list[0]->getMass(), reference.getMass());
    const Protein mature("mature", MalE.mid(26));
    EXPECT_EQ(list[0]->getCleavedIEP(), mature.getIEP());
    EXPECT_EQ(list[0]->getCleavedMW(), mature.getMass());
    for (int i : {1, 4}) {
        EXPECT_TRUE(list[i]->getAAsequence().isEmpty()) << i;
        EXPECT_FALSE(list[i]->getAAsequence().isNull()) << i;
    }
    EXPECT_EQ(list[2]->getAAsequence(), MalE.toLower());
    EXPECT_EQ(list[2]->getCleavedIEP(), mature.getIEP());
    EXPECT_TRUE(list[3]->getAAsequence().isEmpty());
    EXPECT_EQ(import.withoutSequence(), 2);
    EXPECT_TRUE(acceptor.calls().isEmpty());
    EXPECT_EQ(console, "Operonix database: no sequence for 2 of 5 proteins\n");
    EXPECT_EQ(monitor.calls, (QStringList{"max 5", "progress 0", "progress 1", "progress 2",
                                          "progress 3", "progress 4", "close"}));
    EXPECT_EQ(XMLSequenceImport::progressMessage(list.size()),
              "Loading 5 sequences from Operonix database");
}

TEST(XMLSequenceImport, UnreachableServiceIsShownOnceAndTheRestIsNotAsked)
{
    const QList<ProteinPtr> list = {
        protein("A1", Protein::DATABASE_OPERONIX), protein("B1", Protein::DATABASE_OPERONIX),
        protein("B2", Protein::DATABASE_OPERONIX), protein("C1", Protein::DATABASE_OPERONIX, MalE)};
    Service service;
    service.sequences = {{"A1", MalE}};
    service.failFrom = "B";
    RecordingAcceptor acceptor;
    XMLSequenceImport import(list, &acceptor, service.lookup());

    testing::internal::CaptureStderr();
    import.start();
    import.wait();
    const std::string console = testing::internal::GetCapturedStderr();

    EXPECT_NE(service.thread, QThread::currentThread());
    EXPECT_EQ(service.asked, (QStringList{"A1", "B1"}));
    EXPECT_EQ(acceptor.calls(),
              QStringList{"error Network Error: Error loading sequences from Operonix database"});
    EXPECT_EQ(list[0]->getAAsequence(), MalE.toLower());
    EXPECT_TRUE(list[1]->getAAsequence().isEmpty());
    EXPECT_TRUE(list[2]->getAAsequence().isEmpty());
    EXPECT_EQ(import.withoutSequence(), 2);
    // the proteins after the failure still get their mature values
    EXPECT_EQ(list[3]->getCleavedIEP(), Protein("mature", MalE.mid(26)).getIEP());
    EXPECT_NE(console.find("no sequence for 2 of 4 proteins"), std::string::npos) << console;
    EXPECT_NE(console.find("connection refused"), std::string::npos) << console;
}

TEST(XMLSequenceImport, WebClientHasNoSequenceToGive)
{
    const QList<ProteinPtr> list = {protein("A1", Protein::DATABASE_OPERONIX)};
    XMLImport client(QUrl("http://127.0.0.1:9/MOXRequest.jsp"));
    RecordingAcceptor acceptor;
    XMLSequenceImport import(list, &acceptor, client);
    testing::internal::CaptureStderr();
    import.run();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(list[0]->getAAsequence().isEmpty());
    EXPECT_EQ(import.withoutSequence(), 1);
    EXPECT_TRUE(acceptor.calls().isEmpty());
}

} // namespace
} // namespace spotrix
