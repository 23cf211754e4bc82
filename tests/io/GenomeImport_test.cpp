// The import job over genome files: the EMBL and GenBank branches with the codon adaptation
// index of the genes read with their DNA.

#include "io/StandardImporter.h"

#include "ImportFakes.h"
#include "model/extProtein.h"
#include "support/TestPaths.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

using namespace spotrix;

namespace {

struct GenomeCase {
    const char* file;
    FileType type;
    int proteins;
};

class GenomeImport : public testing::TestWithParam<GenomeCase> {};

} // namespace

TEST_P(GenomeImport, GivesEveryGeneItsCodonAdaptationIndex)
{
    const GenomeCase& c = GetParam();
    const QFileInfo file(test::fixturePath(QLatin1String(c.file)));
    // The job is given the file without a type, so detection is checked first, and a wrong result
    // ends the test before the import.
    ASSERT_EQ(detectFileType(file), c.type);
    test::RecordingAcceptor acceptor;
    StandardImporter job(&acceptor, file);
    // Has to come before run(), as the index is wanted from this import.
    job.calculateCodonBias(true);
    job.run();
    const QList<ProteinPtr> proteins = acceptor.received();
    ASSERT_EQ(proteins.size(), c.proteins);
    for (const ProteinPtr& p : proteins) {
        const auto gene = std::dynamic_pointer_cast<extProtein>(p);
        ASSERT_TRUE(gene);
        EXPECT_FALSE(gene->getDNASequence().isEmpty());
        const double cai = gene->getCAI();
        // The index is a geometric mean of weights of at most 1, so 1.0 is allowed while 0.0 is
        // not. NaN fails as well, because comparisons with it are false.
        EXPECT_TRUE(cai > 0.0 && cai <= 1.0) << cai;
        EXPECT_GT(p->getMass(), 1000.0f);
    }
    // The waiting state must be ended last, after the proteins were delivered.
    EXPECT_EQ(acceptor.calls().last(), QStringLiteral("waiting false"));
}

INSTANTIATE_TEST_SUITE_P(StandardImporter, GenomeImport, testing::Values(
    GenomeCase{"io/embl/AE017046.embl", FileType::Embl, 10},
    GenomeCase{"io/genbank/NC_005816.gb", FileType::GenBank, 10},
    GenomeCase{"io/genbank/z11115-excerpt.gb", FileType::GenBank, 2}));
