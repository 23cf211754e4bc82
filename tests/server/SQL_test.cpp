#include "server/SQL.h"

#include "model/Errors.h"

#include <gtest/gtest.h>

// Runs against the test database that the CTest fixture starts (see test-rows.sql).

namespace {

using namespace spotrix;
using namespace spotrix::operonixxml;

TEST(SQL, ValueWithANulIsRefusedRatherThanCutShort)
{
    // cut at the NUL, the value would name an existing organism or protein
    const SQL sql;
    const QString organism = QStringLiteral("Alpha") + QChar(u'\0') + QStringLiteral("x");
    const QString accession = QStringLiteral("A10") + QChar(u'\0');
    EXPECT_THROW((void)sql.getXMLProteinList(organism), FormatError);
    EXPECT_THROW((void)sql.getXMLProtein(accession), FormatError);
    EXPECT_EQ(sql.getXMLProteinList("Alpha").getProteinList().size(), 4);
}

TEST(SQL, UnreachableDatabaseThrowsInsteadOfAnsweringEmpty)
{
    const SQL sql("host=/nonexistent-spotrix-socket port=1 connect_timeout=5");
    EXPECT_THROW((void)sql.getXMLOrganism(), IoError);
    EXPECT_THROW((void)sql.getXMLProtein("A10"), IoError);
}

} // namespace
