#pragma once

// Translation of coding DNA by the bacterial code, to check that a reader cut the right bases.

#include <QString>

namespace spotrix::test {

/// The protein a coding sequence encodes (lower case, stop codons as '*', other triplets as
/// 'x'); the first codon always reads as methionine, as alternative start codons do.
inline QString translateCodingDna(const QString& dna)
{
    static const char* const code = "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
    const QString upper = dna.toUpper();
    const auto base = [](QChar c) {
        switch (c.unicode()) {
        case u'T': case u'U': return 0;
        case u'C': return 1;
        case u'A': return 2;
        case u'G': return 3;
        default: return -1;
        }
    };
    QString protein;
    for (qsizetype i = 0; i + 2 < upper.size(); i += 3) {
        const int a = base(upper[i]), b = base(upper[i + 1]), c = base(upper[i + 2]);
        const char aa = a < 0 || b < 0 || c < 0 ? 'x' : code[16 * a + 4 * b + c];
        protein += QLatin1Char(i == 0 ? 'm' : QChar(QLatin1Char(aa)).toLower().toLatin1());
    }
    return protein;
}

/// Whether the DNA encodes the sequence: its translation is the sequence followed by at most
/// a stop codon; a codon with an ambiguous base stands for any residue.
inline bool encodes(const QString& dna, const QString& sequence)
{
    QString protein = translateCodingDna(dna);
    if (protein.endsWith(QLatin1Char('*')))
        protein.chop(1);
    if (sequence.isEmpty() || protein.size() != sequence.size())
        return false;
    for (qsizetype i = 0; i < protein.size(); ++i)
        if (protein[i] != sequence[i] && protein[i] != QLatin1Char('x'))
            return false;
    return true;
}

} // namespace spotrix::test
