/*
 * Stores the tables of a profile HMM and guards access to them. The constructor sizes the tables
 * for positions 0 to K, the setters replace them whole once the sizes match, and the two
 * initialisers overwrite them in place with weights that need not sum to 1. correctStartProbs
 * rescales row 0 in place by a factor taken from the start looping probability, so that
 * probability must stay the same between switching the correction on and off.
 */
#include "analysis/phmm/ProfileHMM.h"

#include "analysis/phmm/ProfileHMMException.h"

#include <QDateTime>
#include <QStringList>

#include <random>
#include <stdexcept>
#include <string>

namespace spotrix::phmm {

namespace {

std::string text(const QString& s)
{
    return s.toStdString();
}

// Two calls within the same millisecond get the same seed and so the same numbers.
std::mt19937_64 clockSeededGenerator()
{
    return std::mt19937_64(static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()));
}

} // namespace

ProfileHMM::ProfileHMM(int size, const QString& alphabet)
    : size_(size), alpsize_(static_cast<int>(alphabet.size())), alphabet_(alphabet)
{
    if (size < 0)
        throw ProfileHMMException("Model size must not be negative: " + std::to_string(size));
    trans_.assign(size + 1, std::vector<double>(TransitionCodes, 0.0));
    emis_.assign(size + 1, std::vector<std::vector<double>>(2, std::vector<double>(alpsize_, 0.0)));
    // Both loops start uniform: an alphabet of 20 letters gives each one 0.05.
    semis_.assign(alpsize_, 1.0 / alpsize_);
    eemis_.assign(alpsize_, 1.0 / alpsize_);
    // For a letter that occurs twice the later index wins, as insert replaces the value.
    for (int i = 0; i < alpsize_; ++i)
        ht_.insert(alphabet[i], i);
}

void ProfileHMM::checkEmissionSize(const std::vector<double>& e) const
{
    if (static_cast<int>(e.size()) != alpsize_)
        throw ProfileHMMException("Double array emissions is of wrong size !\nSize must be: double[" +
                                  std::to_string(alpsize_) + "]");
}

void ProfileHMM::setStartLoopingEmission(const std::vector<double>& e)
{
    checkEmissionSize(e);
    semis_ = e;
}

void ProfileHMM::setEndLoopingEmission(const std::vector<double>& e)
{
    checkEmissionSize(e);
    eemis_ = e;
}

void ProfileHMM::setHMMParameter(const TransitionTable& transitions, const EmissionTable& emissions)
{
    // Every row is checked, not only the first: a ragged table would be read past its end.
    bool transOk = static_cast<int>(transitions.size()) == size_ + 1;
    for (const auto& row : transitions)
        transOk = transOk && row.size() == TransitionCodes;
    if (!transOk)
        throw ProfileHMMException(
            "Double array transitions is of wrong size !\nSize must be: double[" +
            std::to_string(size_ + 1) + "][7]");
    bool emisOk = static_cast<int>(emissions.size()) == size_ + 1;
    for (const auto& row : emissions) {
        emisOk = emisOk && row.size() == 2;
        for (const auto& stage : row)
            emisOk = emisOk && static_cast<int>(stage.size()) == alpsize_;
    }
    if (!emisOk)
        throw ProfileHMMException(
            "Double array emissions is of wrong size !\nSize must be: double[" +
            std::to_string(size_ + 1) + "][2][" + std::to_string(alpsize_) + "]");
    // Both tables have passed their checks by now, so a wrong size leaves the old pair in place.
    trans_ = transitions;
    emis_ = emissions;
}

void ProfileHMM::initializeRandomModel()
{
    std::mt19937_64 gen = clockSeededGenerator();
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int p = 0; p <= size_; ++p) {
        trans_[p][TMM] = uniform(gen);
        // Dividing by 10 keeps insert and delete weights below 0.1, while moves into a match range
        // up to 1.
        trans_[p][TMI] = uniform(gen) / 10;
        trans_[p][TMD] = uniform(gen) / 10;
        trans_[p][TIM] = uniform(gen);
        trans_[p][TDM] = uniform(gen);
        trans_[p][TII] = uniform(gen) / 10;
        trans_[p][TDD] = uniform(gen) / 10;
        for (int stage = 0; stage < 2; ++stage)
            for (int a = 0; a < alpsize_; ++a)
                emis_[p][stage][a] = uniform(gen);
    }
}

void ProfileHMM::initializePosteriorModel(const QStringList& sequences)
{
    std::mt19937_64 gen = clockSeededGenerator();
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const double n = static_cast<double>(sequences.size());
    // Surplus and missing residues against the model size: with size 20, sequences of 22 and 17
    // letters give ins 2, del 3, total 40 and match 35, so the match share is 0.875.
    double ins = 0;
    double del = 0;
    std::vector<double> counts(alpsize_, 0.0);
    double letters = 0;
    for (const QString& s : sequences) {
        ins += std::max<qsizetype>(0, s.size() - size_);
        del += std::max<qsizetype>(0, size_ - s.size());
        for (QChar c : s) {
            // An unknown letter throws here, before the model is written, so the old tables
            // survive.
            counts[getLetterIndex(c)] += 1;
            letters += 1;
        }
    }
    const double total = n * size_;
    const double match = total - ins - del;
    for (int p = 0; p <= size_; ++p) {
        trans_[p][TMM] = uniform(gen) + match / total;
        trans_[p][TMI] = uniform(gen) + ins / total;
        trans_[p][TMD] = uniform(gen) + del / total;
        trans_[p][TIM] = uniform(gen) + match / total;
        trans_[p][TDM] = uniform(gen) + match / total;
        trans_[p][TII] = uniform(gen) + ins / total;
        trans_[p][TDD] = uniform(gen) + del / total;
        for (int stage = 0; stage < 2; ++stage)
            for (int a = 0; a < alpsize_; ++a)
                emis_[p][stage][a] = uniform(gen) + counts[a] / letters;
    }
}

double ProfileHMM::getTransition(int p, std::int16_t code) const
{
    if (p < 0 || p > size_)
        throw ProfileHMMException("Undefined position: " + std::to_string(p));
    if (code < 0 || code >= TransitionCodes)
        throw ProfileHMMException("Unknown transition mode: " + std::to_string(code));
    return trans_[p][code];
}

int ProfileHMM::getLetterIndex(QChar c) const
{
    const auto it = ht_.constFind(c);
    if (it == ht_.constEnd())
        throw ProfileHMMException("Unknown letter: " + text(QString(c)));
    return it.value();
}

double ProfileHMM::getStartLoopingEmission(QChar c) const
{
    return semis_[getLetterIndex(c)];
}

double ProfileHMM::getEndLoopingEmission(QChar c) const
{
    return eemis_[getLetterIndex(c)];
}

double ProfileHMM::getEmission(int p, std::int16_t stage, QChar c) const
{
    // A space stands for no letter: the end cell at K + 1 emits it with probability 1, and the
    // test comes first because the alphabet need not contain a space.
    if (c == u' ')
        return (stage == MAIN && p == size_ + 1) ? 1.0 : 0.0;
    const int index = getLetterIndex(c);
    // With K = 20, a match lookup at 0 or 21 gives 0 and one at 22 throws. Insert lookups reach
    // the table for 0 to 20.
    if ((stage == MAIN && (p <= 0 || p > size_)) || (stage == INSERT && (p < 0 || p > size_ + 1))) {
        if (p <= size_ + 1)
            return 0.0;
        throw ProfileHMMException("Undefined position: " + std::to_string(p));
    }
    if (stage < 0 || stage > 2)
        throw ProfileHMMException("Unknown stage: " + std::to_string(stage));
    // Position K + 1 passes the range test above for inserts but has no row in emis_, so it must
    // stop here.
    if (stage == DELETE || p > size_)
        throw std::out_of_range("No emissions stored for stage " + std::to_string(stage) +
                                " at position " + std::to_string(p));
    return emis_[p][stage][index];
}

void ProfileHMM::correctStartProbs(bool on)
{
    // The flag keeps repeated calls from scaling twice. With a looping probability of 0.999 the
    // factor is 0.001, so a weight of 0.9 becomes 0.0009, and switching off multiplies by 1000
    // again.
    if (on && !correctstartprobs_) {
        const double f = 1 - transss_;
        trans_[0][TMM] *= f;
        trans_[0][TMI] *= f;
        trans_[0][TMD] *= f;
        correctstartprobs_ = true;
    } else if (!on && correctstartprobs_) {
        const double f = 1 / (1 - transss_);
        trans_[0][TMM] *= f;
        trans_[0][TMI] *= f;
        trans_[0][TMD] *= f;
        correctstartprobs_ = false;
    }
}

} // namespace spotrix::phmm
