/*
 * Converts the signal peptide matrices and the helix model to and from their binary form, and
 * fetches the bytes from a directory or the embedded resources. Each reader takes its fields in
 * exactly the order its writer puts them, then checks sizes and values before it builds an object,
 * so a malformed file ends in a FormatError. The helix model is nested three deep: a TMHSearch
 * holds a DynamicProgrammingMatrix, which holds a ProfileHMM. A change to the field order must be
 * made in writer and reader together, and existing files must be built again.
 */
#include "analysis/ModelFiles.h"

#include "model/Errors.h"
#include "model/ObjectStream.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace spotrix::models {

namespace {

// Upper limits for sizes read from a file. They are checked before the sizes are used in products
// or allocations; the largest count matrix, for example, has 1000 * 26 = 26000 entries.
constexpr int MaxWindow = 1000;
constexpr int MaxPositions = 1000;
constexpr int MaxAlphabet = 256;

const QString SearchMatrixTag = QStringLiteral("SearchMatrix");
const QString TMHSearchTag = QStringLiteral("TMHSearch");
const QString DynamicProgrammingTag = QStringLiteral("DynamicProgrammingMatrix");
const QString ProfileHMMTag = QStringLiteral("ProfileHMM");

[[noreturn]] void bad(const std::string& what)
{
    throw FormatError("Invalid model file: " + what);
}

void require(bool ok, const char* what)
{
    if (!ok)
        bad(what);
}

// Refuses NaN in any table. With probabilities set, the values must also be finite and not
// negative; without it infinities pass, since the logarithm of a zero probability is minus
// infinity.
void requireNumbers(const std::vector<double>& v, bool probabilities, const char* what)
{
    for (double x : v) {
        if (std::isnan(x))
            bad(std::string(what) + " holds not-a-number");
        if (probabilities && !(x >= 0 && std::isfinite(x)))
            bad(std::string(what) + " holds a value that is no probability");
    }
}

// Copies fixed-size rows into the nested vectors the writer takes. A table that is absent stays
// absent and does not become an empty one.
template <class Row>
std::optional<std::vector<std::vector<double>>> toMatrix(const std::optional<std::vector<Row>>& rows)
{
    if (!rows)
        return std::nullopt;
    std::vector<std::vector<double>> out;
    out.reserve(rows->size());
    for (const Row& r : *rows)
        out.emplace_back(r.begin(), r.end());
    return out;
}

// The reverse of toMatrix(), with a check that there are xdim rows of 26 values each. An absent
// table is passed on as absent, so a caller that needs it has to test for that itself.
std::optional<std::vector<sigpep::SearchMatrix::ScoreRow>>
toScoreRows(const std::optional<std::vector<std::vector<double>>>& m, int xdim, const char* what)
{
    if (!m)
        return std::nullopt;
    require(static_cast<int>(m->size()) == xdim, what);
    std::vector<sigpep::SearchMatrix::ScoreRow> out(xdim);
    for (int i = 0; i < xdim; ++i) {
        require((*m)[i].size() == sigpep::SearchMatrix::Alphabet, what);
        requireNumbers((*m)[i], false, what);
        std::copy((*m)[i].begin(), (*m)[i].end(), out[i].begin());
    }
    return out;
}

QByteArray writeProfileHMM(const phmm::ProfileHMM& h)
{
    ObjectWriter w(ProfileHMMTag);
    w.writeInt(h.getSize());
    w.writeDouble(h.getStartLoopingProb());
    w.writeDouble(h.getEndLoopingProb());
    w.writeDoubleMatrix(h.transitions());
    // The two emission rows of a position are stored one after the other, main before insert. A
    // model of size 3 has positions 0 to 3 and so 8 rows; row 5 is the insert row of position 2.
    std::vector<std::vector<double>> emis;
    for (const auto& p : h.emissions()) {
        emis.push_back(p[phmm::ProfileHMM::MAIN]);
        emis.push_back(p[phmm::ProfileHMM::INSERT]);
    }
    w.writeDoubleMatrix(emis);
    w.writeDoubleArray(h.startLoopingEmissions());
    w.writeDoubleArray(h.endLoopingEmissions());
    w.writeInt(h.getAlphabetSize());
    w.writeString(h.alphabet());
    w.writeBoolean(h.startProbsCorrected());
    return w.bytes();
}

// Reads all fields first and checks them afterwards, since the sizes that the tables are compared
// with are themselves fields of the file. The model is built only when every check has passed.
std::shared_ptr<phmm::ProfileHMM> readProfileHMM(QByteArrayView bytes)
{
    ObjectReader r(bytes, ProfileHMMTag);
    const int size = r.readInt();
    const double transss = r.readDouble();
    const double transee = r.readDouble();
    const auto trans = r.readDoubleMatrix();
    const auto emis = r.readDoubleMatrix();
    const auto semis = r.readDoubleArray();
    const auto eemis = r.readDoubleArray();
    const int alpsize = r.readInt();
    const auto alphabet = r.readString();
    const bool corrected = r.readBoolean();
    r.finish();

    // Bounds size before size + 1 and 2 * (size + 1) are computed from it below.
    require(size >= 1 && size <= MaxPositions, "model size outside 1..1000");
    require(alpsize >= 1 && alpsize <= MaxAlphabet, "alphabet size outside 1..256");
    require(alphabet && alphabet->size() == alpsize, "alphabet does not match its size");
    // A loop probability of 1 would leave no chance of ever leaving the loop, so the range
    // excludes it.
    require(std::isfinite(transss) && transss >= 0 && transss < 1, "start loop probability");
    require(std::isfinite(transee) && transee >= 0 && transee < 1, "end loop probability");
    // One row more than the model size, because position 0 is stored too.
    require(trans && static_cast<int>(trans->size()) == size + 1, "transition table size");
    for (const auto& row : *trans) {
        require(row.size() == phmm::ProfileHMM::TransitionCodes, "transition table size");
        requireNumbers(row, true, "transition table");
    }
    require(emis && static_cast<int>(emis->size()) == 2 * (size + 1), "emission table size");
    phmm::ProfileHMM::EmissionTable table(size + 1);
    for (int p = 0; p <= size; ++p) {
        for (int stage = 0; stage < 2; ++stage) {
            // Undoes the interleaving of writeProfileHMM(): stage 0 is the main row and stage 1
            // the insert row, appended to the position in that order.
            const auto& row = (*emis)[2 * p + stage];
            require(static_cast<int>(row.size()) == alpsize, "emission table size");
            requireNumbers(row, true, "emission table");
            table[p].push_back(row);
        }
    }
    require(semis && static_cast<int>(semis->size()) == alpsize, "start loop emissions");
    require(eemis && static_cast<int>(eemis->size()) == alpsize, "end loop emissions");
    requireNumbers(*semis, true, "start loop emissions");
    requireNumbers(*eemis, true, "end loop emissions");

    auto h = std::make_shared<phmm::ProfileHMM>(size, *alphabet);
    h->setStartLoopingProb(transss);
    h->setEndLoopingProb(transee);
    h->setHMMParameter(*trans, table);
    h->setStartLoopingEmission(*semis);
    h->setEndLoopingEmission(*eemis);
    h->setStartProbsCorrected(corrected);
    return h;
}

} // namespace

// Writes the stored fields one by one. Optional arrays are written as null when absent, so that
// readSearchMatrix() restores them as absent.
QByteArray writeSearchMatrix(const sigpep::SearchMatrix& m)
{
    const sigpep::SearchMatrix::Stored& d = m.stored();
    ObjectWriter w(SearchMatrixTag);
    w.writeInt(d.aacount);
    w.writeDouble(d.cutoff);
    w.writeDouble(d.fn);
    w.writeDouble(d.rawcutoff);
    w.writeDouble(d.uppercut);
    if (d.aafrequency)
        w.writeIntArray(std::vector<std::int32_t>(d.aafrequency->begin(), d.aafrequency->end()));
    else
        w.writeIntArray(std::nullopt);
    w.writeInt(d.cpos);
    w.writeDoubleArray(d.information);
    w.writeDoubleMatrix(toMatrix(d.logprobmatrix));
    // The counts are flattened row by row into one array, with 26 values for each window position.
    std::vector<std::int32_t> counts;
    for (const auto& row : d.matrix)
        counts.insert(counts.end(), row.begin(), row.end());
    w.writeIntArray(counts);
    if (d.positions)
        w.writeIntArray(std::vector<std::int32_t>(d.positions->begin(), d.positions->end()));
    else
        w.writeIntArray(std::nullopt);
    w.writeDoubleMatrix(toMatrix(d.probmatrix));
    w.writeInt(d.xdim);
    w.writeInt(d.ydim);
    return w.bytes();
}

// Restores a matrix from the fields in the order of writeSearchMatrix(). Scores and counts must be
// there; background counts, information, positions and probabilities may be absent.
sigpep::SearchMatrix readSearchMatrix(QByteArrayView bytes)
{
    ObjectReader r(bytes, SearchMatrixTag);
    sigpep::SearchMatrix::Stored d;
    d.aacount = r.readInt();
    d.cutoff = r.readDouble();
    d.fn = r.readDouble();
    d.rawcutoff = r.readDouble();
    d.uppercut = r.readDouble();
    const auto freq = r.readIntArray();
    d.cpos = r.readInt();
    d.information = r.readDoubleArray();
    const auto lp = r.readDoubleMatrix();
    const auto counts = r.readIntArray();
    const auto positions = r.readIntArray();
    const auto prob = r.readDoubleMatrix();
    d.xdim = r.readInt();
    d.ydim = r.readInt();
    r.finish();

    constexpr int A = sigpep::SearchMatrix::Alphabet;
    // The dimensions come last in the file but are checked first, because the size checks of the
    // tables rely on them.
    require(d.ydim == A, "alphabet size is not 26");
    require(d.xdim >= 1 && d.xdim <= MaxWindow, "window length outside 1..1000");
    require(d.cpos >= 0 && d.cpos < d.xdim, "cleavage position outside the window");
    require(d.aacount >= 0, "negative background total");
    // Only NaN is refused here; an infinite limit is accepted.
    for (double v : {d.cutoff, d.fn, d.rawcutoff, d.uppercut})
        require(!std::isnan(v), "limit is not a number");
    if (freq) {
        require(freq->size() == A, "background counts are not 26");
        d.aafrequency.emplace();
        for (int j = 0; j < A; ++j) {
            require((*freq)[j] >= 0, "negative background count");
            (*d.aafrequency)[j] = (*freq)[j];
        }
    }
    if (d.information) {
        require(static_cast<int>(d.information->size()) == d.xdim, "information size");
        requireNumbers(*d.information, false, "information");
    }
    // toScoreRows() lets an absent table through, so the scores, which are required, are tested
    // here first.
    require(lp.has_value(), "scores missing");
    d.logprobmatrix = toScoreRows(lp, d.xdim, "score matrix size");
    require(counts && static_cast<int>(counts->size()) == d.xdim * A, "count matrix size");
    d.matrix.assign(d.xdim, sigpep::SearchMatrix::CountRow{});
    // Entry j of row i lies at i * 26 + j, so row 2, column 3 is element 55 of the flat array.
    for (int i = 0; i < d.xdim; ++i)
        for (int j = 0; j < A; ++j) {
            require((*counts)[i * A + j] >= 0, "negative count");
            d.matrix[i][j] = (*counts)[i * A + j];
        }
    if (positions)
        d.positions = std::vector<int>(positions->begin(), positions->end());
    d.probmatrix = toScoreRows(prob, d.xdim, "probability matrix size");
    return sigpep::SearchMatrix(std::move(d));
}

// Packs the model from the inside out: the profile goes into the matrix object, and that into the
// search object together with cutoff and accuracy.
QByteArray writeTMHSearch(const phmm::TMHSearch& search)
{
    const phmm::DynamicProgrammingMatrix& dp = search.getDynamicProgrammingMatrix();
    ObjectWriter dw(DynamicProgrammingTag);
    dw.writeObject(writeProfileHMM(dp.model()));
    // The sequence and the six work matrices keep their places in the layout but are written as
    // null; readTMHSearch() refuses a file in which any of them is set.
    dw.writeString(std::nullopt);
    for (int i = 0; i < 6; ++i)
        dw.writeDoubleMatrix(std::nullopt);
    dw.writeDoubleArray(dp.backgroundProbabilities());

    ObjectWriter w(TMHSearchTag);
    w.writeObject(dw.bytes());
    w.writeDouble(search.getCutoff());
    w.writeDouble(search.getAccuracy());
    return w.bytes();
}

// Unpacks the nested objects from the outside in and builds them from the inside out. The cutoff
// and accuracy may be any number except NaN.
phmm::TMHSearch readTMHSearch(QByteArrayView bytes)
{
    ObjectReader r(bytes, TMHSearchTag);
    const QByteArray dpBytes = r.readObject();
    const double cutoff = r.readDouble();
    const double accuracy = r.readDouble();
    r.finish();
    require(!std::isnan(cutoff) && !std::isnan(accuracy), "cutoff or accuracy is not a number");

    ObjectReader dr(dpBytes, DynamicProgrammingTag);
    const QByteArray hmmBytes = dr.readObject();
    const auto sequence = dr.readString();
    bool anyMatrix = false;
    // The read has to stand left of the ||. The other way round, the first matrix found would
    // short-circuit the remaining reads and the background array would be read from the wrong
    // place.
    for (int i = 0; i < 6; ++i)
        anyMatrix = dr.readDoubleMatrix().has_value() || anyMatrix;
    const auto bg = dr.readDoubleArray();
    dr.finish();
    // Work matrices belong to one session's forward/backward runs; a model file never has them.
    require(!sequence && !anyMatrix, "stored forward/backward matrices");

    // the search scores against the background, so a helix model without one is unusable
    require(bg.has_value(), "background probabilities missing");
    auto dp = std::make_shared<phmm::DynamicProgrammingMatrix>(readProfileHMM(hmmBytes));
    // One background probability for each letter of the alphabet, which is known only once the
    // profile has been read.
    require(static_cast<int>(bg->size()) == dp->model().getAlphabetSize(), "background size");
    requireNumbers(*bg, true, "background probabilities");
    dp->setBackgroundProbabilities(*bg);
    return phmm::TMHSearch(std::move(dp), cutoff, accuracy);
}

// Reads in blocks of 64 KiB up to the end of the data instead of relying on a size reported by the
// device.
QByteArray readBounded(QIODevice& device)
{
    QByteArray data;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = device.read(buffer, sizeof buffer);
        if (n < 0)
            throw IoError("Cannot read model file: " + device.errorString().toStdString());
        if (n == 0)
            break;
        // Tested before the block is appended, so data never grows past the limit. A file of
        // exactly the maximum size is accepted.
        if (data.size() + n > MaxModelFileBytes)
            throw IoError("Model file larger than " + std::to_string(MaxModelFileBytes) + " bytes");
        data.append(buffer, n);
    }
    return data;
}

// Without a directory the name is looked up in the embedded Qt resources under ":/". A file that
// cannot be opened gives an IoError, whereas bad content gives a FormatError later, in the
// readers.
QByteArray modelFileBytes(const std::optional<QString>& directory, const QString& name)
{
    const QString path = directory ? QDir(*directory).filePath(name) : QStringLiteral(":/") + name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError("Cannot open model file " + path.toStdString() + ": " +
                      file.errorString().toStdString());
    return readBounded(file);
}

} // namespace spotrix::models
