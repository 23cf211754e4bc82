/*
 * Tests that compressed answers unpack to the document they were made from, whether remembered or
 * compressed anew. One test uses two near-identical documents, the other more data than the budget
 * holds.
 */
#include "server/AnswerCompressor.h"

#include "io/Gzip.h"

#include <gtest/gtest.h>

namespace {

using spotrix::gzipDecompress;
using spotrix::operonixxml::AnswerCompressor;

// The fixed seed makes equal marks give equal documents. The filling starts at 'a', so the capital
// marks A and B cannot occur in it by chance.
QByteArray document(char mark)
{
    // long enough to be remembered, barely compressible
    QByteArray d(AnswerCompressor::MinRememberedBytes + 1000, 'a');
    quint32 x = 7;
    for (char& c : d) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>('a' + (x >> 27));
    }
    d[d.size() / 2] = mark;
    return d;
}

TEST(AnswerCompressor, RememberedAnswersAreServedOnlyForTheSameDocument)
{
    AnswerCompressor compressor;
    const QByteArray a = document('A');
    const QByteArray b = document('B'); // same size, one byte apart
    const QByteArray first = compressor.compress(a);
    EXPECT_EQ(compressor.compress(a), first);
    // Equal size must not be enough to find a remembered answer, or b would get a's.
    EXPECT_EQ(gzipDecompress(compressor.compress(b), b.size()), b);
    EXPECT_EQ(gzipDecompress(compressor.compress(a), a.size()), a);
    // short documents are compressed each time, alike
    EXPECT_EQ(gzipDecompress(compressor.compress("<x/>"), 100), "<x/>");
}

TEST(AnswerCompressor, AnswersStayRightOnceTheBudgetIsFull)
{
    AnswerCompressor compressor;
    const qsizetype per = document('x').size();
    const int many = static_cast<int>(2 * AnswerCompressor::BudgetBytes / per);
    for (int i = 0; i < many; ++i) {
        QByteArray d = document('x');
        // Two counter bytes keep up to 65536 documents distinct, so each one is a new entry.
        d[0] = static_cast<char>(i);
        d[1] = static_cast<char>(i >> 8);
        EXPECT_EQ(gzipDecompress(compressor.compress(d), d.size()), d) << i;
    }
}

} // namespace
