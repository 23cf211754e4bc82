/*
 * Converts RNA text to codon numbers and back, two bits per base, so that plain 64-entry tables
 * can be indexed by codon. readCodons() expects text that has been through
 * getStandardizedSequence(): a lower-case letter or a T has no base number and turns its triplet
 * into InvalidCodon. The two maps take their keys from codonText(), so the text and number forms
 * agree.
 */
#include "analysis/spotrixcodon/Tools.h"

namespace spotrix::spotrixcodon {

namespace {

// The order must match baseNumber() and GeneticCode; changing one alone would pair codons with
// wrong amino acids.
constexpr char Bases[] = "UCAG";
// The standard genetic code in codon-number order (bases U, C, A, G).
constexpr char GeneticCode[] = "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";

constexpr int baseNumber(char16_t c)
{
    switch (c) {
    case u'U': return 0;
    case u'C': return 1;
    case u'A': return 2;
    case u'G': return 3;
    default: return -1;
    }
}

} // namespace

QString Tools::getStandardizedSequence(const QString& s)
{
    QString upper = s.toUpper();
    upper.replace(QLatin1Char('T'), QLatin1Char('U'));
    return upper;
}

QHash<QString, int> Tools::getCodonCounterMap()
{
    QHash<QString, int> map;
    map.reserve(CodonCount);
    for (int c = 0; c < CodonCount; ++c)
        map.insert(codonText(c), 0);
    return map;
}

QHash<QString, QString> Tools::getCodon2Acid()
{
    QHash<QString, QString> map;
    map.reserve(CodonCount);
    for (int c = 0; c < CodonCount; ++c)
        map.insert(codonText(c), QString(QLatin1Char(aminoAcidOf(c))));
    return map;
}

bool Tools::checkCodon(const QString& c)
{
    if (c.size() != 3)
        return false;
    // Works on raw text, so T passes as well as U, but lower case fails.
    for (const QChar ch : c) {
        const char16_t u = ch.unicode();
        if (u != u'A' && u != u'C' && u != u'G' && u != u'T' && u != u'U')
            return false;
    }
    return true;
}

QString Tools::codonText(int codon)
{
    // Codon 35 is 10 00 11 in bits, which reads A, U, G; GeneticCode[35] is M.
    const char text[3] = {Bases[(codon >> 4) & 3], Bases[(codon >> 2) & 3], Bases[codon & 3]};
    return QString::fromLatin1(text, 3);
}

char Tools::aminoAcidOf(int codon)
{
    return GeneticCode[codon & 63];
}

std::basic_string<std::uint8_t> Tools::readCodons(const QString& standardized)
{
    std::basic_string<std::uint8_t> codons;
    const qsizetype length = standardized.size();
    if (length <= 3)
        return codons;
    // Rounds up to the exact loop count: length 9 gives 8 / 3 = 2 codons, length 10 gives 9 / 3 =
    // 3.
    codons.reserve(static_cast<std::size_t>((length - 3 + 2) / 3));
    const char16_t* s = reinterpret_cast<const char16_t*>(standardized.constData());
    for (qsizetype i = 0; i < length - 3; i += 3) {
        const int a = baseNumber(s[i]);
        const int b = baseNumber(s[i + 1]);
        const int c = baseNumber(s[i + 2]);
        // a standardized sequence holds no T, so the 64 codons are exactly the ACGU triplets
        codons.push_back(a < 0 || b < 0 || c < 0 ? InvalidCodon
                                                 : static_cast<std::uint8_t>(16 * a + 4 * b + c));
    }
    return codons;
}

} // namespace spotrix::spotrixcodon
