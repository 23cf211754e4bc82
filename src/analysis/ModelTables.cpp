/*
 * Turns the tab-separated text tables into model objects. tableLines groups the lines by key, the
 * helpers after it fetch and check values, and the two parse functions assemble a SearchMatrix or
 * a TMHSearch from them. Problems are thrown as FormatError at the first one found, so a parser
 * returns a finished object or nothing. Keys that no parser asks for are ignored, so a misspelt
 * key shows up as a missing one.
 */
#include "analysis/ModelTables.h"

#include "model/Errors.h"

#include <QList>
#include <QMap>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace spotrix::models {

namespace {

// One table line without its key: number is the one-based line in the text, kept for error
// messages, and fields holds the values after the key.
struct Line {
    int number;
    QList<QByteArray> fields;
};

/// Non-comment lines grouped by key; single-valued keys must occur once.
QMultiMap<QByteArray, Line> tableLines(const QByteArray& text)
{
    QMultiMap<QByteArray, Line> out;
    int number = 0;
    for (QByteArray raw : text.split('\n')) {
        // Blank and comment lines are counted too, so reported numbers match what an editor shows.
        ++number;
        // Without this, a file with CRLF endings would leave a carriage return in its last field,
        // and the alphabet would gain a letter.
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        QList<QByteArray> fields = raw.split('\t');
        const QByteArray key = fields.takeFirst();
        out.insert(key, Line{number, fields});
    }
    return out;
}

[[noreturn]] void bad(int line, const std::string& what)
{
    throw FormatError("Model table line " + std::to_string(line) + ": " + what);
}

// The returned reference points into the map, so the map must outlive it. A missing key and a
// repeated one fail alike, without a line number, since neither points to one line.
const Line& single(const QMultiMap<QByteArray, Line>& lines, const char* key, int count)
{
    const auto values = lines.values(key);
    if (values.size() != 1)
        throw FormatError(std::string("Model table needs exactly one line '") + key + "'");
    const auto it = lines.constFind(key);
    if (it->fields.size() != count)
        bad(it->number, std::string("'") + key + "' needs " + std::to_string(count) + " values");
    return *it;
}

// QByteArray converts in the C locale, so the decimal point is a dot whatever the user's settings
// are.
double toDouble(const Line& l, const QByteArray& field)
{
    bool ok = false;
    const double v = field.toDouble(&ok);
    if (!ok)
        bad(l.number, "not a number: " + field.toStdString());
    return v;
}

int toInt(const Line& l, const QByteArray& field)
{
    bool ok = false;
    const int v = field.toInt(&ok);
    if (!ok)
        bad(l.number, "not an integer: " + field.toStdString());
    return v;
}

double number(const QMultiMap<QByteArray, Line>& lines, const char* key)
{
    const Line& l = single(lines, key, 1);
    return toDouble(l, l.fields[0]);
}

int integer(const QMultiMap<QByteArray, Line>& lines, const char* key)
{
    const Line& l = single(lines, key, 1);
    return toInt(l, l.fields[0]);
}

/// Rows "key <index> values...", each index 0..rows-1 exactly once.
std::vector<std::vector<double>> indexedRows(const QMultiMap<QByteArray, Line>& lines,
                                             const char* key, int rows, int width)
{
    std::vector<std::vector<double>> out(rows);
    std::vector<bool> seen(rows, false);
    for (const Line& l : lines.values(key)) {
        if (l.fields.size() != width + 1)
            bad(l.number, std::string("'") + key + "' needs an index and " + std::to_string(width) +
                              " values");
        const int index = toInt(l, l.fields[0]);
        if (index < 0 || index >= rows || seen[index])
            bad(l.number, "index out of range or repeated");
        seen[index] = true;
        for (int k = 0; k < width; ++k)
            out[index].push_back(toDouble(l, l.fields[k + 1]));
    }
    for (int i = 0; i < rows; ++i)
        if (!seen[i])
            throw FormatError(std::string("Model table lacks '") + key + "' row " + std::to_string(i));
    return out;
}

} // namespace

sigpep::SearchMatrix parseSearchMatrixTable(const QByteArray& text)
{
    constexpr int A = sigpep::SearchMatrix::Alphabet;
    const auto lines = tableLines(text);
    sigpep::SearchMatrix::Stored d;
    d.xdim = integer(lines, "xdim");
    d.cpos = integer(lines, "cpos");
    // xdim sizes the rows below, so it is bounded before they are allocated; cpos counts from 0,
    // so with xdim 15 it may be 0 to 14.
    if (d.xdim < 1 || d.xdim > 1000 || d.cpos < 0 || d.cpos >= d.xdim)
        throw FormatError("Model table: window length or cleavage position out of range");
    d.cutoff = number(lines, "cutoff");
    d.rawcutoff = d.cutoff;
    d.uppercut = number(lines, "uppercut");
    d.fn = number(lines, "fn");
    d.aacount = integer(lines, "aacount");
    const Line& freqLine = single(lines, "aafrequency", A);
    sigpep::SearchMatrix::CountRow freq{};
    for (int j = 0; j < A; ++j)
        freq[j] = toInt(freqLine, freqLine.fields[j]);
    d.aafrequency = freq;

    const auto rows = indexedRows(lines, "count", d.xdim, A);
    d.matrix.assign(d.xdim, {});
    int windows = -1;
    for (int i = 0; i < d.xdim; ++i) {
        int sum = 0;
        for (int j = 0; j < A; ++j) {
            const double v = rows[i][j];
            // indexedRows delivers counts as doubles. The floor test also refuses not-a-number,
            // which differs from itself, and the upper bound refuses infinity and keeps the cast
            // to int in range.
            if (v < 0 || v != std::floor(v) || v > 1e9)
                throw FormatError("Model table: count row " + std::to_string(i) +
                                  " holds a value that is no count");
            d.matrix[i][j] = static_cast<int>(v);
            sum += d.matrix[i][j];
        }
        // Each window adds one residue to every position, so all rows must share one sum. The
        // first row sets it, windows being -1 until then: sums 40, 40, 39 fail at row 2.
        if (windows >= 0 && sum != windows)
            throw FormatError("Model table: count row " + std::to_string(i) + " sums to " +
                              std::to_string(sum) + ", not " + std::to_string(windows));
        windows = sum;
    }
    std::vector<sigpep::SearchMatrix::ScoreRow> lp(d.xdim);
    // cellScore is called only when the cell and its background count are both nonzero; windows is
    // by now the common row sum.
    for (int i = 0; i < d.xdim; ++i)
        for (int j = 0; j < A; ++j)
            lp[i][j] = (d.matrix[i][j] == 0 || freq[j] == 0)
                           ? -std::numeric_limits<double>::infinity()
                           : sigpep::SearchMatrix::cellScore(d.matrix[i][j], windows, freq,
                                                             d.aacount, j);
    d.logprobmatrix = std::move(lp);
    return sigpep::SearchMatrix(std::move(d));
}

phmm::TMHSearch parseHelixTable(const QByteArray& text)
{
    const auto lines = tableLines(text);
    const int size = integer(lines, "size");
    if (size < 1 || size > 1000)
        throw FormatError("Model table: model size out of range");
    const Line& alphabetLine = single(lines, "alphabet", 1);
    const QString alphabet = QString::fromLatin1(alphabetLine.fields[0]);
    const int A = static_cast<int>(alphabet.size());
    auto hmm = std::make_shared<phmm::ProfileHMM>(size, alphabet);
    hmm->setStartLoopingProb(number(lines, "transss"));
    hmm->setEndLoopingProb(number(lines, "transee"));
    // Rows run from 0 to size, one more than the model has positions: with size 20 each of the
    // three keys needs 21 lines, numbered 0 to 20.
    const auto trans = indexedRows(lines, "trans", size + 1, phmm::ProfileHMM::TransitionCodes);
    const auto match = indexedRows(lines, "match", size + 1, A);
    const auto insert = indexedRows(lines, "insert", size + 1, A);
    phmm::ProfileHMM::EmissionTable emis(size + 1);
    for (int p = 0; p <= size; ++p)
        emis[p] = {match[p], insert[p]};
    hmm->setHMMParameter(trans, emis);
    hmm->correctStartProbs(true);

    const Line& bgLine = single(lines, "bgprob", A);
    std::vector<double> bg;
    for (const QByteArray& f : bgLine.fields)
        bg.push_back(toDouble(bgLine, f));
    auto dp = std::make_shared<phmm::DynamicProgrammingMatrix>(std::move(hmm));
    dp->setBackgroundProbabilities(std::move(bg));
    return phmm::TMHSearch(std::move(dp), number(lines, "cutoff"), number(lines, "accuracy"));
}

} // namespace spotrix::models
