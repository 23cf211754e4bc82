/*
 * Supplies inputs for tests: sequences cut out of FASTA text, and a seeded random profile model
 * already wrapped in the matrix that runs on it.
 */
#pragma once

#include "analysis/phmm/DynamicProgrammingMatrix.h"
#include "support/TestPaths.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <random>

namespace spotrix::test {

/// The sequences of a FASTA text, upper-cased.
inline QStringList fastaSequences(const QByteArray& text)
{
    QStringList out;
    QString current;
    for (const QByteArray& line : text.split('\n')) {
        // A header closes the record before it. A record without residues is dropped, so the list
        // can be shorter than the number of headers.
        if (line.startsWith('>')) {
            if (!current.isEmpty())
                out.append(current);
            current.clear();
        } else {
            current += QString::fromLatin1(line.trimmed()).toUpper();
        }
    }
    // No header follows the last record, so it has to be added here.
    if (!current.isEmpty())
        out.append(current);
    return out;
}

/// A model of the given size over "ACGT" with reproducible random probabilities (not
/// normalised), so every kind of transition can win somewhere.
inline std::shared_ptr<phmm::DynamicProgrammingMatrix> randomModel(int size, unsigned seed)
{
    std::mt19937 gen(seed);
    // The lower bound keeps probabilities above zero, so their logarithms stay finite.
    std::uniform_real_distribution<double> u(0.01, 1.0);
    auto hmm = std::make_shared<phmm::ProfileHMM>(size, QStringLiteral("ACGT"));
    // Both tables have size + 1 rows, one more than the model size. Each row holds 7 transitions,
    // or 2 sets of 4 emissions, one value per letter of the alphabet.
    phmm::ProfileHMM::TransitionTable trans(size + 1, std::vector<double>(7));
    phmm::ProfileHMM::EmissionTable emis(size + 1, std::vector<std::vector<double>>(2, std::vector<double>(4)));
    for (auto& row : trans)
        for (double& v : row)
            v = u(gen);
    for (auto& p : emis)
        for (auto& stage : p)
            for (double& v : stage)
                v = u(gen);
    hmm->setHMMParameter(trans, emis);
    hmm->setStartLoopingProb(u(gen));
    hmm->setEndLoopingProb(u(gen));
    // Braced lists are evaluated left to right, so the draws happen in a fixed order. Moving or
    // adding a draw changes the model that a given seed yields.
    hmm->setStartLoopingEmission({u(gen), u(gen), u(gen), u(gen)});
    hmm->setEndLoopingEmission({u(gen), u(gen), u(gen), u(gen)});
    auto dp = std::make_shared<phmm::DynamicProgrammingMatrix>(hmm);
    dp->setBackgroundProbabilities({0.1, 0.2, 0.3, 0.4});
    return dp;
}

} // namespace spotrix::test
