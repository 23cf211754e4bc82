#include "io/FlatFileSyntax.h"

#include "model/extProtein.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <tuple>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace spotrix::flatfile {

namespace {

using Pos = qsizetype;

// Where the feature tables of both formats put a feature key (0-based).
constexpr Pos FeatureKeyColumn = 5;

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Characters a "." in a pattern does not match.
bool isLineTerminator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// The scans below look at eight characters at a time where they can; what is left over goes
// through the plain loops, which state the rules.
#if defined(__SSE2__)
__m128i eightAt(QStringView s, Pos i)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.utf16() + i));
}

// Two mask bits per character (as _mm_movemask_epi8 gives them) for the blanks among eight.
unsigned blanksOf(__m128i c)
{
    const __m128i space = _mm_cmpeq_epi16(c, _mm_set1_epi16(' '));
    const __m128i tabToReturn = _mm_cmpeq_epi16(
        _mm_subs_epu16(_mm_sub_epi16(c, _mm_set1_epi16('\t')), _mm_set1_epi16('\r' - '\t')),
        _mm_setzero_si128());
    return unsigned(_mm_movemask_epi8(_mm_or_si128(space, tabToReturn)));
}

constexpr unsigned AllEight = 0xFFFF;

Pos firstMarked(Pos i, unsigned mask)
{
    return i + std::countr_zero(mask) / 2;
}
#endif

Pos skipSpaces(QStringView s, Pos i)
{
#if defined(__SSE2__)
    for (; s.size() - i >= 8; i += 8) {
        const unsigned others = ~blanksOf(eightAt(s, i)) & AllEight;
        if (others != 0)
            return firstMarked(i, others);
    }
#endif
    while (i < s.size() && isSpace(s[i]))
        ++i;
    return i;
}

// The first blank (or "/" as well, with `orSlash`) from i on, or the end.
template <bool orSlash>
Pos blankAt(QStringView s, Pos i)
{
#if defined(__SSE2__)
    for (; s.size() - i >= 8; i += 8) {
        const __m128i c = eightAt(s, i);
        unsigned hits = blanksOf(c);
        if constexpr (orSlash)
            hits |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(c, _mm_set1_epi16('/'))));
        if (hits != 0)
            return firstMarked(i, hits);
    }
#endif
    while (i < s.size() && !isSpace(s[i]) && (!orSlash || s[i] != u'/'))
        ++i;
    return i;
}

Pos dotRunEnd(QStringView s, Pos i)
{
#if defined(__SSE2__)
    for (; s.size() - i >= 8; i += 8) {
        const __m128i c = eightAt(s, i);
        const __m128i lineEnd = _mm_or_si128(_mm_cmpeq_epi16(c, _mm_set1_epi16('\n')),
            _mm_cmpeq_epi16(c, _mm_set1_epi16('\r')));
        const __m128i nextLine = _mm_cmpeq_epi16(c, _mm_set1_epi16(0x85));
        // U+2028 and U+2029 differ in the lowest bit only
        const __m128i separator = _mm_cmpeq_epi16(
            _mm_and_si128(c, _mm_set1_epi16(short(0xFFFE))), _mm_set1_epi16(0x2028));
        const unsigned hits = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(lineEnd, nextLine), separator)));
        if (hits != 0)
            return firstMarked(i, hits);
    }
#endif
    while (i < s.size() && !isLineTerminator(s[i]))
        ++i;
    return i;
}

// The first "=" from i on, or the end.
Pos equalsAt(QStringView s, Pos i)
{
    const qsizetype at = s.indexOf(u'=', i);
    return at < 0 ? s.size() : at;
}

bool hasAt(QStringView s, Pos i, QLatin1StringView word)
{
    return s.size() - i >= word.size() && s.sliced(i, word.size()) == word;
}

// Blanks (at least one) followed by text: the text. When only blanks are left, the last of
// them stands for the text, as a greedy "\s+(.+)" would take it.
std::optional<QStringView> blanksThenText(QStringView s, Pos i)
{
    const Pos j = skipSpaces(s, i);
    if (j == i)
        return std::nullopt;
    const Pos end = dotRunEnd(s, j);
    if (end > j)
        return s.sliced(j, end - j);
    if (j - i >= 2)
        return s.sliced(j - 1, 1);
    return std::nullopt;
}

// A value after "=": between the first and the last double quote when it opens with one and
// closes on the line, else the whole rest of the line. The last quote does not close the value
// when it is the second half of an escaped ("") quote.
std::pair<QStringView, ValueQuote> qualifierValue(QStringView s, Pos k)
{
    const Pos end = dotRunEnd(s, k);
    if (k < end && s[k] == u'"') {
        for (Pos q = end - 1; q > k; --q) {
            if (s[q] != u'"')
                continue;
            if (closesQuotedValue(s.sliced(k + 1, q - k)))
                return {s.sliced(k + 1, q - k - 1), ValueQuote::Closed};
            break;
        }
        return {s.sliced(k, end - k), ValueQuote::Open};
    }
    return {s.sliced(k, end - k), ValueQuote::None};
}

// "<" and ">" marks, digits, dots, marks, digits: the two numbers and where the range ends.
struct Range {
    int start = 0;
    int stop = 0;
    Pos end = 0;
};

int parseNumber(QStringView digits)
{
    qint64 value = 0;
    for (const QChar c : digits) {
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();      // lies outside every sequence
    }
    return static_cast<int>(value);
}

std::optional<Range> rangeAt(QStringView s, Pos p, bool allowMarks)
{
    const auto skipMarks = [&] {
        if (allowMarks) {
            if (p < s.size() && s[p] == u'<')
                ++p;
            if (p < s.size() && s[p] == u'>')
                ++p;
        }
    };
    skipMarks();
    const Pos firstStart = p;
    while (p < s.size() && isDigit(s[p]))
        ++p;
    if (p == firstStart)
        return std::nullopt;
    const Pos firstEnd = p;
    while (p < s.size() && s[p] == u'.')
        ++p;
    if (p == firstEnd)
        return std::nullopt;
    skipMarks();
    const Pos secondStart = p;
    while (p < s.size() && isDigit(s[p]))
        ++p;
    if (p == secondStart)
        return std::nullopt;
    return Range{parseNumber(s.sliced(firstStart, firstEnd - firstStart)),
        parseNumber(s.sliced(secondStart, p - secondStart)), p};
}

constexpr QLatin1StringView Complement("complement(");
constexpr QLatin1StringView Join("join(");
constexpr QLatin1StringView Order("order(");

bool outerComplementAt(QStringView s, Pos i)
{
    return hasAt(s, i, Complement)
        && (hasAt(s, i + Complement.size(), Join) || hasAt(s, i + Complement.size(), Order));
}

// The text of a line that opens with word (after leading blanks), as blanksThenText() gives it.
std::optional<QStringView> textAfterWord(QStringView line, QLatin1StringView word)
{
    const Pos i = skipSpaces(line, 0);
    if (!hasAt(line, i, word))
        return std::nullopt;
    return blanksThenText(line, i + word.size());
}

} // namespace

bool closesQuotedValue(QStringView text)
{
    qsizetype quotes = 0;
    while (quotes < text.size() && text[text.size() - 1 - quotes] == u'"')
        ++quotes;
    return quotes % 2 == 1;
}

bool locationComplete(QStringView location)
{
    const QStringView text = QStringView(location).trimmed();
    if (text.endsWith(u','))
        return false;
    qsizetype depth = 0;
    for (const QChar c : text) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
    }
    return depth <= 0;
}

QString trimmed(QStringView s)
{
    Pos b = 0;
    Pos e = s.size();
    while (b < e && s[b].unicode() <= u' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= u' ')
        --e;
    return s.sliced(b, e - b).toString();
}

std::optional<QStringView> emblOrganism(QStringView line)
{
    return textAfterWord(line, QLatin1StringView("OS"));
}

std::optional<EmblFeatureLine> emblFeature(QStringView line)
{
    const Pos i = skipSpaces(line, 0);
    if (!hasAt(line, i, QLatin1StringView("FT")))
        return std::nullopt;
    const Pos keyStart = skipSpaces(line, i + 2);
    if (keyStart - (i + 2) < 2)
        return std::nullopt;
    const Pos keyEnd = blankAt<false>(line, keyStart);
    if (keyEnd == keyStart)
        return std::nullopt;
    // a key in its column (the sixth) may be long enough to leave one blank before the
    // location column
    const Pos minGap = keyStart == FeatureKeyColumn ? 1 : 2;
    Pos p = skipSpaces(line, keyEnd);
    if (p - keyEnd < minGap)
        return std::nullopt;
    EmblFeatureLine feature{line.sliced(keyStart, keyEnd - keyStart), false};
    if (outerComplementAt(line, p)) {
        feature.outerComplement = true;
        p += Complement.size();
        p += hasAt(line, p, Join) ? Join.size() : Order.size();
    } else {
        if (hasAt(line, p, Join))
            p += Join.size();
        if (hasAt(line, p, Order))
            p += Order.size();
        if (hasAt(line, p, Complement))
            p += Complement.size();
    }
    if (!rangeAt(line, p, true))
        return std::nullopt;
    return feature;
}

std::optional<Qualifier> emblQualifier(QStringView line)
{
    const Pos i = skipSpaces(line, 0);
    if (!hasAt(line, i, QLatin1StringView("FT")))
        return std::nullopt;
    const Pos slash = skipSpaces(line, i + 2);
    if (slash == i + 2 || slash >= line.size() || line[slash] != u'/')
        return std::nullopt;
    Pos k = equalsAt(line, slash + 1);
    if (k == slash + 1)
        return std::nullopt;
    Qualifier q{line.sliced(slash + 1, k - slash - 1), {}};
    if (k < line.size())
        ++k;                                         // the optional "="
    std::tie(q.value, q.quote) = qualifierValue(line, k);
    return q;
}

std::optional<QStringView> emblContinuation(QStringView line)
{
    return textAfterWord(line, QLatin1StringView("FT"));
}

std::optional<LineType> emblLineType(QStringView line)
{
    const Pos i = skipSpaces(line, 0);
    if (line.size() - i < 2)
        return std::nullopt;
    const auto codeLetter = [](QChar c) {
        return (c.unicode() >= u'A' && c.unicode() <= u'Z') || c.unicode() == u'^';
    };
    if (!codeLetter(line[i]) || !codeLetter(line[i + 1]))
        return std::nullopt;
    const std::optional<QStringView> text = blanksThenText(line, i + 2);
    if (!text)
        return std::nullopt;
    return LineType{line.sliced(i, 2), *text};
}

QString withoutFtPrefix(QStringView line)
{
    for (Pos p = 0; p + 2 < line.size(); ++p) {
        if (line[p] == u'F' && line[p + 1] == u'T' && isSpace(line[p + 2])) {
            Pos start = p;
            while (start > 0 && isSpace(line[start - 1]))
                --start;
            return line.first(start).toString() + line.sliced(skipSpaces(line, p + 2)).toString();
        }
    }
    return line.toString();
}

QList<CodingArea> emblPieces(QStringView location, bool outerComplement)
{
    QList<CodingArea> pieces;
    Pos s = 0;
    while (s < location.size()) {
        std::optional<Range> range;
        bool complement = false;
        if (hasAt(location, s, Complement)) {
            range = rangeAt(location, s + Complement.size(), true);
            complement = range.has_value();
        }
        if (!range)
            range = rangeAt(location, s, true);
        if (!range) {
            ++s;
            continue;
        }
        pieces.append(CodingArea(range->start, range->stop, complement || outerComplement));
        s = range->end;
    }
    if (outerComplement)
        std::reverse(pieces.begin(), pieces.end());
    return pieces;
}

int organismGroupOfTaxonomy(QStringView ocLine)
{
    // the current names of the phyla are read as their former ones
    static const std::array<QLatin1StringView, 12> gramNegative{QLatin1StringView("Proteobacteria"),
        QLatin1StringView("Pseudomonadota"), QLatin1StringView("Chlamydiae"),
        QLatin1StringView("Chlamydiota"), QLatin1StringView("Spirochaetes"),
        QLatin1StringView("Spirochaetota"), QLatin1StringView("Deinococcus-Thermus"),
        QLatin1StringView("Deinococcota"), QLatin1StringView("Cyanobacteria"),
        QLatin1StringView("Cyanobacteriota"), QLatin1StringView("Bacteroidetes"),
        QLatin1StringView("Bacteroidota")};
    static const std::array<QLatin1StringView, 4> gramPositive{QLatin1StringView("Firmicutes"),
        QLatin1StringView("Bacillota"), QLatin1StringView("Actinobacteria"),
        QLatin1StringView("Actinomycetota")};
    const auto mentionsAny = [ocLine](const auto& names) {
        return std::any_of(names.begin(), names.end(),
            [ocLine](QLatin1StringView name) { return ocLine.contains(name); });
    };
    if (mentionsAny(gramNegative))
        return extProtein::GRAMN;
    if (mentionsAny(gramPositive))
        return extProtein::GRAMP;
    if (ocLine.contains(QLatin1StringView("Archaea")))
        return extProtein::ARCHAEA;
    if (ocLine.contains(QLatin1StringView("Eukaryota")))
        return extProtein::EUKARYA;
    if (ocLine.contains(QLatin1StringView("Viruses")))
        return extProtein::VIRUSES;
    return -1;
}

std::optional<QStringView> genBankOrganism(QStringView line)
{
    return textAfterWord(line, QLatin1StringView("ORGANISM"));
}

std::optional<GenBankFeatureLine> genBankFeature(QStringView line)
{
    const auto tokenEnd = [line](Pos p) { return blankAt<true>(line, p); };
    const Pos keyStart = skipSpaces(line, 0);
    const Pos keyEnd = tokenEnd(keyStart);
    if (keyEnd == keyStart)
        return std::nullopt;
    // feature keys stand in the sixth column, and a long key ("mobile_element") leaves fewer
    // than three blanks before the location column; keyword lines need three
    const Pos minGap = keyStart == FeatureKeyColumn ? 1 : 3;
    const Pos locationStart = skipSpaces(line, keyEnd);
    if (locationStart - keyEnd < minGap)
        return std::nullopt;
    const Pos locationEnd = tokenEnd(locationStart);
    if (locationEnd == locationStart)
        return std::nullopt;
    return GenBankFeatureLine{line.sliced(keyStart, keyEnd - keyStart),
        line.sliced(locationStart, locationEnd - locationStart)};
}

std::optional<Qualifier> genBankQualifier(QStringView line)
{
    const Pos slash = skipSpaces(line, 0);
    if (slash >= line.size() || line[slash] != u'/')
        return std::nullopt;
    const Pos k = equalsAt(line, slash + 1);
    if (k == slash + 1 || k == line.size())
        return std::nullopt;
    const auto [value, quote] = qualifierValue(line, k + 1);
    return Qualifier{line.sliced(slash + 1, k - slash - 1), value, quote};
}

std::optional<QStringView> genBankContinuation(QStringView line)
{
    // a line that starts in the first column is a keyword line ("BASE COUNT"), never a
    // continuation: its text must not end up in a qualifier value
    if (line.isEmpty() || !isSpace(line[0]))
        return std::nullopt;
    const Pos i = skipSpaces(line, 0);
    if (i + 1 >= line.size() || line[i] == u'/')
        return std::nullopt;
    return line.sliced(i);
}

QList<CodingArea> genBankPieces(QStringView location)
{
    const bool complement = location.contains(QLatin1StringView("complement"));
    const bool outer = outerComplementAt(location, skipSpaces(location, 0));
    QList<CodingArea> pieces;
    Pos s = 0;
    while (s < location.size()) {
        const std::optional<Range> range = rangeAt(location, s, true);
        if (!range) {
            ++s;
            continue;
        }
        pieces.append(CodingArea(range->start, range->stop, complement));
        s = range->end;
    }
    if (outer)
        std::reverse(pieces.begin(), pieces.end());
    return pieces;
}

void appendSequenceLetters(QStringView line, QByteArray& out)
{
    const qsizetype start = out.size();
    out.resize(start + line.size());
    char* to = out.data() + start;
    Pos i = 0;
#if defined(__SSE2__)
    // Eight characters at a time: the letters before the first blank or digit are stored
    // (all eight bytes are written; `to` never runs ahead of i, so they fit, and what lies
    // past the kept ones is overwritten later or cut off), then the blanks and digits that
    // follow are passed over.
    while (line.size() - i >= 8) {
        const __m128i c = eightAt(line, i);
        const __m128i digit = _mm_cmpeq_epi16(
            _mm_subs_epu16(_mm_sub_epi16(c, _mm_set1_epi16('0')), _mm_set1_epi16(9)),
            _mm_setzero_si128());
        const unsigned dropped = blanksOf(c) | unsigned(_mm_movemask_epi8(digit));
        const __m128i low = _mm_and_si128(c, _mm_set1_epi16(0xFF));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(low, low));
        if (dropped == 0) {
            to += 8;
            i += 8;
            continue;
        }
        const Pos letters = std::countr_zero(dropped) / 2;
        to += letters;
        i += letters;
        const unsigned kept = ~(dropped >> (2 * letters)) & (AllEight >> (2 * letters));
        i += kept == 0 ? 8 - letters : std::countr_zero(kept) / 2;
    }
#endif
    for (; i < line.size(); ++i) {
        const QChar c = line[i];
        *to = static_cast<char>(c.unicode() & 0xFF);        // kept only when `to` moves on
        to += !isSpace(c) && !isDigit(c);
    }
    out.resize(to - out.constData());
}

bool holdsEndMarker(QStringView line)
{
    for (qsizetype i = line.indexOf(u'/'); i >= 0 && i + 1 < line.size(); i = line.indexOf(u'/', i + 1))
        if (line[i + 1] == u'/')
            return true;
    return false;
}

QString reverseComplement(QStringView s)
{
    // the complement of every ASCII character, upper-cased first
    static const std::array<char16_t, 128> complement = [] {
        std::array<char16_t, 128> table{};
        for (int c = 0; c < 128; ++c)
            table[c] = char16_t(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
        table['A'] = table['a'] = u'T';
        table['T'] = table['t'] = u'A';
        table['G'] = table['g'] = u'C';
        table['C'] = table['c'] = u'G';
        return table;
    }();
    QString result(s.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    const char16_t* in = s.utf16();
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        const char16_t c = in[i];
        *out++ = c < 128 ? complement[c] : QChar(c).toUpper().unicode();
    }
    return result;
}

} // namespace spotrix::flatfile
