/*
 * Runs the older EMBL reader over a small hand-written file on disk, checks the two proteins it
 * builds, one for each CDS feature, and then the FASTA text written from that same list.
 */
#include "io/EmblParser_old.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spotrix;

TEST(EmblParser_old, ReadsCdsTokensAndWritesFasta)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.embl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ID   T1; SV 1\n"
               "OS   Testus   primus\n"
               "FT   CDS             1..12\n"
               "FT                   /gene=\"abcA\"\n"
               "FT                   /product=\"a long\n"
               "FT                   name\"\n"
               "FT                   /db_xref=\"SWISS-PROT:P12345\"\n"
               "FT                   /translation=\"MKV\n"
               "FT                   LLQ\"\n"
               "FT   gene            20..30\n"
               "FT                   /gene=\"notme\"\n"
               "FT   CDS             20..30\n"
               "FT                   /product=\"second\"\n"
               "FT                   /translation=\"MA\"\n"
               "SQ   Sequence 30 BP;\n"
               "//\n");
    // Closing flushes the buffered bytes, so the parser, which opens the file by its path, finds
    // the whole entry.
    file.close();

    EmblParser_old parser{QFileInfo(path)};
    parser.run();
    const QList<ProteinPtr>& proteins = parser.getList();
    ASSERT_EQ(proteins.size(), 2);
    EXPECT_EQ(proteins[0]->getShortName(), QStringLiteral("abcA"));
    EXPECT_EQ(proteins[0]->getName(), QStringLiteral("a long name"));
    EXPECT_EQ(proteins[0]->getAccNo(), QStringLiteral("P12345"));
    EXPECT_EQ(proteins[0]->getAAsequence(), QStringLiteral("mkvllq"));
    // The three spaces between the words of the OS line collapse to one.
    EXPECT_EQ(proteins[0]->getOrganism(), QStringLiteral("Testus primus"));
    // Without a /gene the short name falls back to the product. It also shows that the gene
    // feature between the two CDS features, with its "notme", leaves nothing behind.
    EXPECT_EQ(proteins[1]->getShortName(), QStringLiteral("second"));
    EXPECT_GT(proteins[1]->getMass(), 100.0f);

    QByteArray fasta;
    QBuffer out(&fasta);
    out.open(QIODevice::WriteOnly);
    EmblParser_old::writeFasta(proteins, out);
    EXPECT_EQ(fasta, QByteArray(">abcA\nmkvllq\n>second\nma\n"));
}
