// Plausibility scores of candidate file names.

#include "scan/PathScores.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "files/FileExistence.h"
#include "files/TextFunctions.h"
#include "scan/ExtractorTables.h"
#include "scan/FilenameExtractor.h"

namespace tq {

namespace {

// Rounds to the nearest integer, halves to the even neighbour, whatever the FPU mode.
int RoundHalfEven(double value) {
    // Takes the fraction above the floor and rounds up past one half, or at exactly one half only
    // from an odd floor: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, odd) gives -2.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double result = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) result += 1.0;
    return static_cast<int>(result);
}

// Sample standard deviation of the byte values.
double Spread(std::string_view text) {
    // Divides by n - 1; both callers return 0 first for texts under 2 bytes, so n - 1 is at least
    // 1. "ab" (97, 98) has mean 97.5 and spread sqrt(0.5), about 0.71.
    const double n = static_cast<double>(text.size());
    double sum = 0;
    for (char c : text)
        sum += static_cast<unsigned char>(c);
    const double mean = sum / n;
    double squares = 0;
    for (char c : text) {
        const double d = static_cast<unsigned char>(c) - mean;
        squares += d * d;
    }
    return std::sqrt(squares / (n - 1));
}

struct TCaseCounts {
    int Upper = 0;
    int Lower = 0;
};

// Only LetterCase results 1 and 2 are counted, as upper and lower; bytes with any other result add
// to neither.
TCaseCounts CountCases(std::string_view text) {
    TCaseCounts counts;
    for (char c : text) {
        const int letterCase = LetterCase(static_cast<unsigned char>(c));
        if (letterCase == 1) ++counts.Upper;
        if (letterCase == 2) ++counts.Lower;
    }
    return counts;
}

bool IsPathByte(unsigned char c) {
    return c == ' ' || c == '!' || c == '.' || c == '/' || c == ':' || c == '\\' || c == '_' ||
           IsAsciiDigit(c) || IsAsciiLetter(c) || c >= 0x80;
}

} // namespace

int PathScore(std::string_view text) {
    if (text.size() < 2) return 0;
    // A name written all in capitals is judged as if it were in small letters.
    const std::string t = IsAllUpperCase(text) ? AsciiLowerCase(text) : std::string(text);
    const double length = static_cast<double>(t.size());
    int good = 0;
    for (char c : t)
        if (IsPathByte(static_cast<unsigned char>(c))) ++good;
    const TCaseCounts cases = CountCases(t);
    // Text with no letters at all costs 1 / 1 / 2 * 93 = 46.5; five small letters cost 1 / 6 / 7 *
    // 93, about 2.2.
    const double caseTerm =
        (cases.Upper + 1.0) / (cases.Lower + 1.0) / (cases.Upper + cases.Lower + 2.0) * 93.0;
    return RoundHalfEven(good / length * 100.0 - Spread(t) - caseTerm);
}

int TextScore(std::string_view text) {
    if (text.size() < 2) return 0;
    const double length = static_cast<double>(text.size());
    int printable = 0, opens = 0, closes = 0, doubleDots = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 32 && c <= 126) ++printable;
        if (c == '(' || c == '<' || c == '[' || c == '{') ++opens;
        if (c == ')' || c == '>' || c == ']' || c == '}') ++closes;
        if (i > 0 && c == '.' && text[i - 1] == '.') ++doubleDots;
    }
    const TCaseCounts cases = CountCases(text);
    // Only texts that mix both cases pay, and they pay most when the counts are equal: "aB" costs
    // (1 - 0 / 2) * 7 = 7.
    const double caseTerm = (cases.Upper == 0 || cases.Lower == 0)
                                ? 0.0
                                : (1.0 - std::abs(cases.Upper - cases.Lower) / length) * 7.0;
    // Only the counts are compared, so equal counts cost nothing whatever their order; "(ab" costs
    // 1 * 80 / 3 + 1, about 27.7.
    const double bracketTerm =
        opens == closes ? 0.0 : (opens + closes) * 80.0 / length + std::abs(opens - closes);
    // Each dot right after a dot counts, so "..." has two; "a..b" has one and costs 60 / 4 + 1 =
    // 16.
    const double dotTerm = doubleDots == 0 ? 0.0 : doubleDots * 60.0 / length + doubleDots;
    return RoundHalfEven(printable / length * 100.0 - Spread(text) - caseTerm - bracketTerm -
                         dotTerm);
}

int ExtensionScore(std::string_view path) {
    if (!IsValidFilePath(path, true)) return 0;
    std::string_view extension = ExtensionOf(path);
    if (extension.empty()) return 0;
    extension.remove_prefix(1);
    int score = TextScore(path);
    // MatchAt gives the length of a bad-character match starting at i, 0 for none; skipping the
    // whole match charges 5 once per match rather than once per character.
    for (size_t i = 0; i < extension.size();) {
        const size_t bad = BadExtensionChars.MatchAt(extension, i);
        if (bad != 0) score -= 5;
        i += bad != 0 ? bad : 1;
    }
    if (IsKnownExtension(extension)) score += 12;
    const size_t n = extension.size();
    // The length tests add up: an extension of over 20 characters loses 30, one character loses 4,
    // two lose 1, and three gain 2.
    if (n > 20) score -= 20;
    if (n > 10) score -= 10;
    if (n == 3) score += 2;
    if (n < 3) score -= 1;
    if (n < 2) score -= 3;
    return score;
}

} // namespace tq
