/*
 * Checks vector arithmetic on doubles: operations that return a new vector, the in-place mult,
 * summaries and element access. The two kinds of operation differ in how they treat operands of
 * another length, and empty vectors and bad indexes have results of their own.
 */
#include "expgel/regression/MathVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace spotrix {
namespace {

using Values = std::vector<double>;

TEST(MathVector, ElementWiseArithmetic)
{
    const MathVector a(Values{1, 4, 9});
    const MathVector b(Values{2, -1, 3, 100}); // longer operands are read up to a's size
    EXPECT_EQ(a.add(b).getArray(), (Values{3, 3, 12}));
    EXPECT_EQ(a.substract(b).getArray(), (Values{-1, 5, 6}));
    EXPECT_EQ(a.multiply(b).getArray(), (Values{2, -4, 27}));
    EXPECT_EQ(a.divide(b).getArray(), (Values{0.5, -4, 3}));
    EXPECT_EQ(a.add(1).getArray(), (Values{2, 5, 10}));
    EXPECT_EQ(a.substract(1).getArray(), (Values{0, 3, 8}));
    EXPECT_EQ(a.multiply(2).getArray(), (Values{2, 8, 18}));
    EXPECT_EQ(a.divide(4).getArray(), (Values{0.25, 1, 2.25}));
    EXPECT_EQ(a.pow(0.5).getArray(), (Values{1, 2, 3}));
    EXPECT_EQ(a.sqrt().getArray(), (Values{1, 2, 3}));
    EXPECT_EQ(MathVector(Values{1, std::exp(2.0)}).log().getArray(), (Values{0, 2}));
    EXPECT_EQ(MathVector(Values{0}).exp().getArray(), (Values{1}));
    EXPECT_EQ(a.getArray(), (Values{1, 4, 9})); // operations leave the vector alone
}

TEST(MathVector, ShorterOperandIsAnIndexError)
{
    const MathVector a(Values{1, 2, 3});
    const MathVector b(Values{1, 2});
    // The left operand sets the number of elements read, so three against two runs past the end,
    // while the swapped call below yields two elements.
    EXPECT_THROW((void)a.add(b), std::out_of_range);
    EXPECT_THROW((void)a.divide(b), std::out_of_range);
    EXPECT_EQ(b.add(a).size(), 2);
}

TEST(MathVector, InPlaceMultiplicationChecksSizesFirst)
{
    MathVector a(Values{1, 2, 3});
    a.mult(MathVector(Values{2, 3, 4}));
    EXPECT_EQ(a.getArray(), (Values{2, 6, 12}));
    // Unlike multiply, mult refuses a longer operand too. The unchanged values after each throw
    // show that nothing is written before the sizes are compared.
    for (const Values& other : {Values{1, 1}, Values{1, 1, 1, 1}}) {
        EXPECT_THROW(a.mult(MathVector(other)), std::out_of_range);
        EXPECT_EQ(a.getArray(), (Values{2, 6, 12}));
    }
    a.mult(0.5);
    EXPECT_EQ(a.getArray(), (Values{1, 3, 6}));
}

TEST(MathVector, SummaryValues)
{
    const MathVector a(Values{3, -2, 7, 0});
    EXPECT_EQ(a.sum(), 8);
    EXPECT_EQ(a.mean(), 2);
    EXPECT_EQ(a.min(), -2);
    EXPECT_EQ(a.max(), 7);
    EXPECT_EQ(a.size(), 4);

    const MathVector empty(0);
    EXPECT_EQ(empty.sum(), 0);
    // The mean of nothing is 0 / 0, whereas min and max have no element to return and throw.
    EXPECT_TRUE(std::isnan(empty.mean()));
    EXPECT_THROW((void)empty.min(), std::out_of_range);
    EXPECT_THROW((void)empty.max(), std::out_of_range);
}

TEST(MathVector, ElementAccess)
{
    // A plain number is a length and gives zeros; a Values list gives the elements.
    MathVector a(3);
    EXPECT_EQ(a.getArray(), (Values{0, 0, 0}));
    a.set(1, 5);
    EXPECT_EQ(a.at(1), 5);
    EXPECT_THROW(a.set(3, 1), std::out_of_range);
    EXPECT_THROW((void)a.at(-1), std::out_of_range);
    EXPECT_THROW(MathVector(-1), std::invalid_argument);
}

} // namespace
} // namespace spotrix
