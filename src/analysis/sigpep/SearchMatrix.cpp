/*
 * Turns training windows into letter counts per position, derives natural-log scores from them,
 * and scores new windows by adding one score per position. Operations that change the counts or
 * the background finish in recomputeScores(), which keeps the scores in step with them; a matrix
 * built from a length alone has no scores until one of these has run. setLimits() only sets the
 * values used for rescaling and leaves the log scores alone. Lengths and letters are checked
 * before counts or background change, so a rejected sequence leaves an existing matrix as it was.
 */
#include "analysis/sigpep/SearchMatrix.h"

#include "analysis/sigpep/SequenceLengthException.h"
#include "model/Errors.h"
#include "model/NumberText.h"

#include <QFile>
#include <QIODevice>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace spotrix::sigpep {

namespace {

std::string lengthMessage(int expected, qsizetype was)
{
    return "Length should be: " + std::to_string(expected) + "\nwas: " + std::to_string(was);
}

/// Column of a letter already upper-cased; anything outside A..Z is an index error.
int letterColumn(QChar c)
{
    // The subtraction is done in int, so characters below 'A' come out negative and are caught
    // too: '1' gives 49 - 65 = -16.
    const int col = c.unicode() - u'A';
    if (col < 0 || col >= SearchMatrix::Alphabet)
        throw std::out_of_range("Letter outside A..Z: U+" + std::to_string(c.unicode()));
    return col;
}

} // namespace

SearchMatrix::SearchMatrix(const QStringList& sequences, int cpos)
{
    d_.cpos = cpos;
    // The first sequence fixes the window length that all others must match; an empty list gives
    // length 0 and no rows.
    d_.xdim = sequences.isEmpty() ? 0 : static_cast<int>(sequences.first().size());
    d_.matrix.assign(d_.xdim, CountRow{});
    for (const QString& s : sequences) {
        requireLength(static_cast<int>(s.size()));
        countSequence(s, 1);
    }
    recomputeScores();
}

SearchMatrix::SearchMatrix(int length, int cpos)
{
    if (length < 0)
        throw std::invalid_argument("Window length must not be negative");
    d_.cpos = cpos;
    d_.xdim = length;
    d_.matrix.assign(length, CountRow{});
}

SearchMatrix::SearchMatrix(Stored stored) : d_(std::move(stored)) {}

void SearchMatrix::requireLength(int length) const
{
    if (length != d_.xdim)
        throw SequenceLengthException(lengthMessage(d_.xdim, length));
}

double SearchMatrix::getRawScore(QStringView window) const
{
    requireLength(static_cast<int>(window.size()));
    // A matrix made from a length alone gets here without scores, as does a restored one that was
    // stored without them.
    if (!d_.logprobmatrix)
        throw std::logic_error("The weight matrix has no scores yet");
    const std::vector<ScoreRow>& lp = *d_.logprobmatrix;
    // With length 0 there is no lp[0] to start the sum from.
    if (d_.xdim == 0)
        return 0.0;
    double score = lp[0][letterColumn(window[0].toUpper())];
    for (int i = 1; i < d_.xdim; ++i)
        score += lp[i][letterColumn(window[i].toUpper())];
    return score;
}

// Needs limits that differ, as their distance is the divisor. With cutoff 2 and uppercut 6, fn is
// 0.125 and a raw score of 4 gives 0.5 + 1 - 0.75 = 0.75; the value reaches 0 at raw -2, as far
// below the cutoff as uppercut is above it.
double SearchMatrix::raw2normalizedScore(double raw) const
{
    // Evaluated in this order on purpose: the lower limit then maps to exactly 0.
    double v = d_.fn * raw + 1 - 0.5 * d_.uppercut / (d_.uppercut - d_.cutoff);
    if (v < 0)
        v = 0;
    if (v > 1)
        v = 1;
    return v;
}

double SearchMatrix::getScore(QStringView window) const
{
    const double raw = getRawScore(window);
    // A value of -1 in either limit means unset. With limits 2 and 6, a raw score of 4 becomes 2 +
    // 0.125 * 2 = 2.25, which is still on the raw scale and not a probability.
    if (d_.uppercut != -1 && d_.cutoff != -1)
        return d_.cutoff + d_.fn * (raw - d_.cutoff);
    return raw;
}

// Computes log2(26) plus the sum of p * log2(p) over the column. A position holding a single
// letter gives log2(26), about 4.70 bits, two equally frequent letters give 3.70, and an even
// spread over all 26 gives 0.
double SearchMatrix::getInformation(int position)
{
    if (position >= d_.xdim)
        throw SequenceLengthException("Position should be maximal: " + std::to_string(d_.xdim) +
                                      "\nwas: " + std::to_string(position));
    if (position < 0)
        throw std::out_of_range("Negative window position: " + std::to_string(position));
    // The probabilities of all positions are rebuilt from the current counts on each call and
    // stored, which is why this method is not const.
    std::vector<ScoreRow> prob(d_.xdim);
    for (int i = 0; i < d_.xdim; ++i) {
        const int total = getColumnSum(i);
        for (int j = 0; j < Alphabet; ++j)
            prob[i][j] = static_cast<double>(d_.matrix[i][j]) / total;
    }
    d_.probmatrix = std::move(prob);
    double info = std::log2(26.0);
    for (int j = 0; j < Alphabet; ++j) {
        const double p = (*d_.probmatrix)[position][j];
        const double lg = std::log2(p);
        // A letter that does not occur has log2(0) = minus infinity; leaving it out counts its
        // term as 0 and keeps the sum from turning into NaN.
        if (std::isfinite(lg))
            info += p * lg;
    }
    return info;
}

int SearchMatrix::getRowSum(int letter) const
{
    // -1 marks a matrix without extent and is not a count.
    if (d_.xdim == 0 || d_.ydim == 0)
        return -1;
    if (letter < 0 || letter >= Alphabet)
        throw std::out_of_range("Letter index outside 0..25: " + std::to_string(letter));
    int sum = 0;
    for (const CountRow& row : d_.matrix)
        sum += row[letter];
    return sum;
}

int SearchMatrix::getColumnSum(int position) const
{
    if (d_.xdim == 0 || d_.ydim == 0)
        return -1;
    if (position < 0 || position >= d_.xdim)
        throw std::out_of_range("Window position outside the matrix: " + std::to_string(position));
    int sum = 0;
    for (int n : d_.matrix[position])
        sum += n;
    return sum;
}

// delta is 1 to count a window and -1 to take it back. Callers check the length first, because i
// indexes the rows unchecked, and recompute the scores afterwards.
void SearchMatrix::countSequence(QStringView s, int delta)
{
    // Check the whole window first so that a bad letter leaves the counts as they were.
    std::vector<int> cols(s.size());
    for (qsizetype i = 0; i < s.size(); ++i)
        cols[i] = letterColumn(s[i].toUpper());
    for (qsizetype i = 0; i < s.size(); ++i)
        d_.matrix[i][cols[i]] += delta;
}

void SearchMatrix::addSequence(QStringView s)
{
    requireLength(static_cast<int>(s.size()));
    countSequence(s, 1);
    recomputeScores();
}

// Meant for a window counted earlier: nothing here stops a count from dropping below zero.
void SearchMatrix::removeSequence(QStringView s)
{
    requireLength(static_cast<int>(s.size()));
    countSequence(s, -1);
    recomputeScores();
}

// Only the counts are merged; this matrix keeps its own background, limits and cleavage index.
void SearchMatrix::addSearchMatrix(const SearchMatrix& other)
{
    if (other.d_.xdim != d_.xdim)
        throw SequenceLengthException(lengthMessage(d_.xdim, other.d_.xdim));
    for (int i = 0; i < d_.xdim; ++i)
        for (int j = 0; j < Alphabet; ++j)
            d_.matrix[i][j] += other.d_.matrix[i][j];
    recomputeScores();
}

void SearchMatrix::setFrequencyMatrix(const QStringList& sequences)
{
    // Collected in locals and stored only once every letter has passed, so an exception keeps the
    // old background. The new counts replace the old ones, and the sequences may have any length.
    CountRow freq{};
    int total = 0;
    for (const QString& s : sequences) {
        for (QChar c : s) {
            ++freq[letterColumn(c)];
            ++total;
        }
    }
    d_.aafrequency = freq;
    d_.aacount = total;
    recomputeScores();
}

void SearchMatrix::setFrequencyMatrix(const SearchMatrix& other)
{
    CountRow freq{};
    int total = 0;
    for (int j = 0; j < Alphabet; ++j) {
        freq[j] = other.getRowSum(j);
        total += freq[j];
    }
    d_.aafrequency = freq;
    d_.aacount = total;
    recomputeScores();
}

void SearchMatrix::setLimits(double cutoff, double uppercut)
{
    d_.cutoff = cutoff;
    d_.rawcutoff = cutoff;
    d_.uppercut = uppercut;
    // The slope that lifts the normalized score by 0.5 between cutoff and uppercut; the two must
    // differ.
    d_.fn = 0.5 / (uppercut - cutoff);
}

// With n = 10, windows = 100, aacount = 2000 and a background count of 100, the ratio is 1000 /
// 10000 = 0.1 and the score about -2.30. A zero n gives minus infinity, and a zero background
// count under a positive n gives plus infinity.
double SearchMatrix::cellScore(int n, int windows, const std::optional<CountRow>& background,
                               int aacount, int letter)
{
    if (background) {
        // The background product in double: a large proteome times the window count
        // overflows 32 bits.
        return std::log(n * 0.05 * aacount /
                        (static_cast<double>((*background)[letter]) * windows));
    }
    return std::log(static_cast<double>(n) / windows);
}

void SearchMatrix::recomputeScores()
{
    std::vector<ScoreRow> lp(d_.xdim);
    for (int i = 0; i < d_.xdim; ++i) {
        const int windows = getColumnSum(i);
        for (int j = 0; j < Alphabet; ++j) {
            double v = cellScore(d_.matrix[i][j], windows, d_.aafrequency, d_.aacount, j);
            // Letters absent from the column or from the background would make whole window sums
            // infinite or NaN. They get a finite score that falls as the training set grows: with
            // 99 windows it is ln(1/100), about -4.61.
            if (!std::isfinite(v))
                v = std::log(1.0 / (windows + 1));
            lp[i][j] = v;
        }
    }
    d_.logprobmatrix = std::move(lp);
}

// The table has a header of positions from 0, one row per letter and a last row of information
// values. It is built in memory first, so a single comparison of written bytes detects a short
// write.
void SearchMatrix::writeMatrix(QIODevice& out)
{
    QString text = QStringLiteral("\t");
    for (int i = 0; i < d_.xdim; ++i)
        text += QString::fromLatin1(std::to_string(i)) + u'\t';
    text += u'\n';
    for (int j = 0; j < Alphabet; ++j) {
        text += QChar(u'A' + j);
        text += u'\t';
        for (int i = 0; i < d_.xdim; ++i)
            text += QString::fromLatin1(std::to_string(d_.matrix[i][j])) + u'\t';
        text += u'\n';
    }
    text += u'\t';
    for (int i = 0; i < d_.xdim; ++i)
        text += numtext::doubleText(getInformation(i)) + u'\t';
    text += u'\n';
    const QByteArray bytes = text.toUtf8();
    if (out.write(bytes) != bytes.size())
        throw IoError("Cannot write the weight matrix: " + out.errorString().toStdString());
}

void SearchMatrix::writeMatrix(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw IoError("Cannot open " + fileName.toStdString() + ": " +
                      file.errorString().toStdString());
    writeMatrix(file);
    // QFile buffers writes, so a device error may show only when the buffer is flushed; the
    // destructor would not report it.
    if (!file.flush())
        throw IoError("Cannot write " + fileName.toStdString());
}

} // namespace spotrix::sigpep
