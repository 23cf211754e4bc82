#pragma once

#include "model/CodingArea.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

/// Line syntax of the EMBL and GenBank flat files, shared by their readers. Each matcher
/// recognises one kind of line at the start of the line (trailing text is allowed) and hands
/// out views into it, so the line must outlive the result: a temporary string is refused at
/// compile time. "Blank" is the classic white-space set: space, tab, line feed, vertical
/// tab, form feed and carriage return. Pure functions; safe from any thread.
namespace spotrix::flatfile {

[[nodiscard]] inline bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}
/// The text without leading and trailing characters up to U+0020.
[[nodiscard]] QString trimmed(QStringView s);

/// How a qualifier value stands on its line. Inside a quoted value a doubled quote ("") is
/// an escaped quote character, never the closing quote.
enum class ValueQuote {
    None,   ///< the value does not open with a double quote
    Closed, ///< quoted, and its closing quote stands on the line
    Open,   ///< quoted, and its closing quote is still to come on a later line
};

struct Qualifier {
    QStringView name;
    /// The value without its enclosing double quotes when both stand on the line; a value
    /// that goes on over later lines keeps its opening quote.
    QStringView value;
    ValueQuote quote = ValueQuote::None;
};

/// Whether text, the last piece of a quoted value, ends with the value's closing quote: it
/// ends with an odd number of double quotes, the last of them closing and the others paired
/// into escaped quotes.
[[nodiscard]] bool closesQuotedValue(QStringView text);

/// Whether a location text is complete as it stands: no piece of it awaits a further line
/// (its parentheses are balanced and it does not end with ",").
[[nodiscard]] bool locationComplete(QStringView location);

// EMBL ---------------------------------------------------------------------------------------

/// "OS", blanks, text: the text.
[[nodiscard]] std::optional<QStringView> emblOrganism(QStringView line);
std::optional<QStringView> emblOrganism(const QString&&) = delete;

struct EmblFeatureLine {
    QStringView key;
    /// The location is complement(join(...)) or complement(order(...)).
    bool outerComplement = false;
};
/// "FT", two or more blanks, a key, two or more blanks (one after a key in the sixth column)
/// and a location that starts with a range (optionally inside join(, order(, complement( or
/// complement(join( / complement(order().
[[nodiscard]] std::optional<EmblFeatureLine> emblFeature(QStringView line);
std::optional<EmblFeatureLine> emblFeature(const QString&&) = delete;
/// "FT", blanks, "/name", optionally "=" and a value.
[[nodiscard]] std::optional<Qualifier> emblQualifier(QStringView line);
std::optional<Qualifier> emblQualifier(const QString&&) = delete;
/// "FT", blanks, text: the text.
[[nodiscard]] std::optional<QStringView> emblContinuation(QStringView line);
std::optional<QStringView> emblContinuation(const QString&&) = delete;

struct LineType {
    QStringView code;
    QStringView text;
};
/// Two capital letters, blanks, text.
[[nodiscard]] std::optional<LineType> emblLineType(QStringView line);
std::optional<LineType> emblLineType(const QString&&) = delete;

/// The line without its first "FT" prefix (with the blanks around it).
[[nodiscard]] QString withoutFtPrefix(QStringView line);

/// Every range "a..b" of a location text, in order; "<" and ">" marks are skipped. A range is
/// complement when it directly follows "complement(". Inside an outer complement(join(...))
/// every range is complement and the ranges come in reverse order, so that their DNA joins
/// up to the coding sequence.
[[nodiscard]] QList<CodingArea> emblPieces(QStringView location, bool outerComplement);

/// The organism group an OC line names (extProtein's codes), or -1 when it names none.
[[nodiscard]] int organismGroupOfTaxonomy(QStringView ocLine);

// GenBank ------------------------------------------------------------------------------------

/// "ORGANISM", blanks, text: the text.
[[nodiscard]] std::optional<QStringView> genBankOrganism(QStringView line);
std::optional<QStringView> genBankOrganism(const QString&&) = delete;

struct GenBankFeatureLine {
    QStringView key;
    QStringView location; // the first token of the location
};
/// A token, three or more blanks (one after a token in the sixth column, where feature keys
/// stand) and a second token (neither holding "/" or blanks). Header keyword lines ("LOCUS",
/// "ACCESSION", ...) have this form as well.
[[nodiscard]] std::optional<GenBankFeatureLine> genBankFeature(QStringView line);
std::optional<GenBankFeatureLine> genBankFeature(const QString&&) = delete;
/// "/name=value".
[[nodiscard]] std::optional<Qualifier> genBankQualifier(QStringView line);
std::optional<Qualifier> genBankQualifier(const QString&&) = delete;
/// An indented line whose first non-blank character is not "/" and is followed by more
/// text: the text from that character on.
[[nodiscard]] std::optional<QStringView> genBankContinuation(QStringView line);
std::optional<QStringView> genBankContinuation(const QString&&) = delete;

/// Every range of a GenBank location, in order, all complement when the text mentions
/// "complement"; ranges of an outer complement(join(...)) come in reverse order.
[[nodiscard]] QList<CodingArea> genBankPieces(QStringView location);

// Sequences ----------------------------------------------------------------------------------

/// Appends the sequence letters of a sequence line (everything but blanks and digits), one
/// byte per character.
void appendSequenceLetters(QStringView line, QByteArray& out);
/// Whether the line holds "//", the end of a sequence block.
[[nodiscard]] bool holdsEndMarker(QStringView line);

/// Upper case, then reversed with A and T, G and C exchanged; other characters unchanged.
[[nodiscard]] QString reverseComplement(QStringView s);

} // namespace spotrix::flatfile
