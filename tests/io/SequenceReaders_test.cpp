// The bounds every sequence reader keeps: a line or a sequence beyond them ends the read with
// the format's read error, the records finished before it are kept.

#include "io/SequenceReaders.h"

#include "ImportFakes.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

using Reader = QList<ProteinPtr> (*)(QIODevice&, const ReaderContext&);

// One source text that breaks exactly one bound. The label also serves as the test's name, so it
// must consist of letters, digits and underscores.
struct LimitCase {
    const char* label;
    Reader read;
    QByteArray text;
    const char* error; // the start of the message the acceptor gets
    int kept;          // proteins finished before the failure
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.label;
}

// Small bounds stand for the real ones (lines of 64 MiB, sequences of 256 Mi letters).
constexpr TextLimits Small{100, 200};

QByteArray fastaWith(const QByteArray& last)
{
    // Record a is complete once ">b" is reached, so a failure inside b leaves one protein.
    return ">a\nMKVLA\n>b\n" + last + "\n";
}

QByteArray emblEntry(const QByteArray& sequenceLines)
{
    // With no sequence lines this is still a complete entry with one coding region. The 12 BP in
    // the header stays the same whatever is passed in; the readers must not report the difference.
    return "ID   T1; SV 1; linear; genomic DNA; STD; PRO; 12 BP.\n"
           "OS   Testus primus\n"
           "FT   CDS             1..6\n"
           "FT                   /translation=\"MK\"\n"
           "SQ   Sequence 12 BP;\n" +
           sequenceLines + "//\n";
}

QByteArray genBankRecord(const QByteArray& sequenceLines)
{
    // Built like the EMBL entry, with the translation ahead of the sequence.
    return "LOCUS       T00001                12 bp    DNA     linear   BCT 01-JAN-2000\n"
           "ACCESSION   T00001\n"
           "  ORGANISM  Testus primus\n"
           "FEATURES             Location/Qualifiers\n"
           "     CDS             1..6\n"
           "                     /translation=\"MK\"\n"
           "ORIGIN\n" +
           sequenceLines + "//\n";
}

QByteArray repeated(const QByteArray& line, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += line;
    return out;
}

// Twenty bytes per line, well within the line bound of 100. Twenty such lines hold exactly the 200
// bases allowed, so the 21 used below go over by one line.
const QByteArray TenBases = "        1 atgaaacccg\n";

class ReaderLimits : public testing::TestWithParam<LimitCase> {};

} // namespace

TEST_P(ReaderLimits, EndTheReadWithTheFormatsError)
{
    const LimitCase& c = GetParam();
    // The buffer works on this copy, since it needs a modifiable array that outlives it and the
    // parameter is const.
    QByteArray text = c.text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    test::RecordingAcceptor acceptor;
    const QList<ProteinPtr> proteins = c.read(buffer, {&acceptor, nullptr, text.size(), Small});
    EXPECT_EQ(proteins.size(), c.kept);
    // Exactly one message: the read stops at the first breach and does not report it again. This
    // must hold before calls()[0] is used.
    ASSERT_EQ(acceptor.calls().size(), 1) << acceptor.calls().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(acceptor.calls()[0].startsWith(QLatin1String(c.error)))
        << acceptor.calls()[0].toStdString();
}

// Reads the same texts with the default bounds, which they stay far below. That no message comes
// shows that the small bounds alone, and not some flaw in the texts, caused the errors above.
TEST_P(ReaderLimits, HoldNothingBackWithinThem)
{
    // the same sources cut to fit: no message
    const LimitCase& c = GetParam();
    QByteArray text = c.text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    test::RecordingAcceptor acceptor;
    (void)c.read(buffer, {&acceptor, nullptr, text.size(), TextLimits{}});
    EXPECT_TRUE(acceptor.calls().isEmpty())
        << acceptor.calls().join(QLatin1Char('|')).toStdString();
}

// Each text passes its own bound while keeping to the other: three FASTA lines of 80 give 240
// letters, and the qualifier has 2 + 8 * 30 = 242 letters in short lines. The kept counts differ
// by format. An EMBL protein counts only once its entry has ended, so a failure in the sequence
// keeps 0. A GenBank protein is already finished when ORIGIN begins, so the same failure keeps 1,
// and a bad line in the second record keeps 2.
INSTANTIATE_TEST_SUITE_P(
    SequenceReaders, ReaderLimits,
    testing::Values(
        LimitCase{"fasta_line", readFastaProteins, fastaWith(QByteArray(101, 'L')),
                  "error IO-Error: Error reading FASTA-file", 1},
        LimitCase{"fasta_sequence", readFastaProteins,
                  fastaWith(repeated(QByteArray(80, 'L') + "\n", 3)),
                  "error IO-Error: Error reading FASTA-file", 1},
        LimitCase{"embl_line", readEmblProteins,
                  emblEntry("") + emblEntry("     " + QByteArray(100, 'a') + "\n"),
                  "error IO-Error: Error reading EMBL-file: line longer than 100 bytes", 1},
        LimitCase{"embl_sequence", readEmblProteins, emblEntry(repeated(TenBases, 21)),
                  "error IO-Error: Error reading EMBL-file: sequence longer than 200 bases", 0},
        LimitCase{"embl_qualifier", readEmblProteins,
                  emblEntry("").replace(
                      "/translation=\"MK\"\n",
                      "/translation=\"MK\n" +
                          repeated("FT                   " + QByteArray(30, 'K') + "\n", 8)),
                  "error IO-Error: Error reading EMBL-file: qualifier value longer than 200", 0},
        LimitCase{"genbank_line", readGenBankProteins,
                  genBankRecord("") + genBankRecord("        1 " + QByteArray(100, 'a') + "\n"),
                  "error IO-Error: Error reading GBK-file: line longer than 100 bytes", 2},
        LimitCase{"genbank_sequence", readGenBankProteins, genBankRecord(repeated(TenBases, 21)),
                  "error IO-Error: Error reading GBK-file: sequence longer than 200 bases", 1}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.label); });
