/*
 * Checks which paths the filter accepts and the filter text it builds from its endings. A table of
 * endings, file and expected answer drives one parameterized test; two plain tests cover folders
 * and the text.
 */
#include "io/MOXFileFilter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using spotrix::MOXFileFilter;

struct FilterCase {
    QStringList endings;
    QString file;
    bool accepted;
};

// Lets GoogleTest show a case by its file name instead of raw bytes when a check fails.
inline void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.file.toStdString();
}

class MOXFileFilterAccept : public testing::TestWithParam<FilterCase> {};

TEST_P(MOXFileFilterAccept, MatchesEndingsCaseSensitively)
{
    const FilterCase& c = GetParam();
    // None of the files in the table is created, so accept() has to decide from the name alone.
    EXPECT_EQ(MOXFileFilter(c.endings, QStringLiteral("d")).accept(c.file), c.accepted)
        << c.file.toStdString();
}

// The .bak case shows that the ending must close the name, not merely occur in it, and the last
// case that an empty list of endings accepts no file.
INSTANTIATE_TEST_SUITE_P(Endings, MOXFileFilterAccept,
                         testing::Values(FilterCase{{".fasta"}, "a.fasta", true},
                                         FilterCase{{".fasta"}, "/x/y/a.fasta", true},
                                         FilterCase{{".fasta"}, "a.FASTA", false},
                                         FilterCase{{".fasta"}, "a.fasta.bak", false},
                                         FilterCase{
                                             {".mox", ".embl", ".gbk", ".fasta"}, "b.gbk", true},
                                         FilterCase{{".mox", ".embl"}, "b.txt", false},
                                         FilterCase{{}, "a.fasta", false}));

TEST(MOXFileFilter, AcceptsEveryFolderEvenWithoutEndings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(
        MOXFileFilter(QStringLiteral(".fasta"), QStringLiteral("FASTA")).accept(dir.path()));
    EXPECT_TRUE(MOXFileFilter(QStringList{}, QStringLiteral("none")).accept(dir.path()));
}

TEST(MOXFileFilter, NameFilterListsAllEndingsAfterTheDescription)
{
    const MOXFileFilter all({".mox", ".embl"}, QStringLiteral("all Spotrix files"));
    EXPECT_EQ(all.getDescription(), QStringLiteral("all Spotrix files"));
    EXPECT_EQ(all.nameFilter(), QStringLiteral("all Spotrix files (*.mox *.embl)"));
}
