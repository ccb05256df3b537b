/*
 * Gives text helpers: 1-based search, comparison ignoring case, trimming, ASCII case changes,
 * placeholder filling, and small conversions and clean-up. Search and equality ignoring case go
 * through FindIgnoreCase, EqualsIgnoreCase and LessIgnoreCase from the case-fold header. SHA-1 and
 * environment expansion come from the platform layer. Most results are built by Trim, so leading
 * and trailing bytes of code 32 or less are always dropped. No function keeps state between calls.
 */
#include "files/TextFunctions.h"

#include <algorithm>
#include <array>

#include "platform/CaseFold.h"
#include "platform/System.h"

namespace tq {

namespace {

constexpr bool IsTrimmed(char c) {
    // The cast matters: a signed char of 0x80 or above is negative and would count as trimmed
    // without it.
    return static_cast<unsigned char>(c) <= 32;
}

constexpr bool IsAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool IsAsciiLower(char c) {
    return c >= 'a' && c <= 'z';
}

constexpr char ToAsciiUpper(char c) {
    // The upper-case letter sits 32 codes below its lower-case one: 'a' (97) becomes 'A' (65).
    return IsAsciiLower(c) ? static_cast<char>(c - 32) : c;
}
constexpr char ToAsciiLower(char c) {
    return IsAsciiUpper(c) ? static_cast<char>(c + 32) : c;
}

// 1-based position from a 0-based offset.
int Position(size_t offset) {
    // A find result of npos becomes 0, and any other offset becomes offset + 1: offset 0 is
    // position 1.
    return offset == std::string_view::npos ? 0 : static_cast<int>(offset + 1);
}

} // namespace

// ---- search and comparison -------------------------------------------------------------

int TextPos(std::string_view subText, std::string_view text, int start, bool caseSensitive) {
    if (subText.empty() || text.empty()) return 0;
    // Start 3 searches from offset 2, while a start of 0 or below searches from offset 0.
    size_t from = start < 1 ? 0 : static_cast<size_t>(start) - 1;
    // A start past the last character finds nothing and does no search.
    if (from >= text.size()) return 0;
    if (caseSensitive) return Position(text.find(subText, from));
    return Position(FindIgnoreCase(text, subText, from));
}

int CharPos(char c, std::string_view text) {
    return Position(text.find(c));
}

int LastTextPos(std::string_view subText, std::string_view text) {
    int last = 0;
    // Each new search begins one past the last hit, so overlapping hits count: "aa" in "aaa" hits
    // at 1, then 2, then none, and 2 is returned.
    for (int hit = TextPos(subText, text, 1, false); hit != 0;
         hit = TextPos(subText, text, hit + 1, false))
        last = hit;
    return last;
}

bool TextEquals(std::string_view a, std::string_view b) {
    return EqualsIgnoreCase(a, b);
}

int FindListItemInText(const std::vector<std::string>* list, std::string_view text,
                       bool caseSensitive) {
    if (list == nullptr) return -1;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string& entry = (*list)[i];
        // Entries are tried in list order, so the lowest matching index wins.
        if (!entry.empty() && TextPos(entry, text, 1, caseSensitive) != 0)
            return static_cast<int>(i);
    }
    return -1;
}

// ---- trimming and case ------------------------------------------------------------------

std::string TrimLeft(std::string_view text) {
    size_t b = 0;
    while (b < text.size() && IsTrimmed(text[b]))
        ++b;
    return std::string(text.substr(b));
}

std::string TrimRight(std::string_view text) {
    size_t e = text.size();
    while (e > 0 && IsTrimmed(text[e - 1]))
        --e;
    return std::string(text.substr(0, e));
}

std::string Trim(std::string_view text) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && IsTrimmed(text[b]))
        ++b;
    // The condition e > b keeps the two ends from crossing, so an all-blank text gives an empty
    // result.
    while (e > b && IsTrimmed(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

std::string AsciiUpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = ToAsciiUpper(c);
    return result;
}

std::string AsciiLowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = ToAsciiLower(c);
    return result;
}

// ---- formatting and conversion -----------------------------------------------------------

std::string FormatPlaceholders(std::string_view templateText, std::string_view v1,
                               std::string_view v2, std::string_view v3, std::string_view v4,
                               std::string_view v5, std::string_view v6, std::string_view v7,
                               std::string_view v8) {
    const std::array<std::string_view, 8> values{v1, v2, v3, v4, v5, v6, v7, v8};
    // k = 0 gives "{1}" and k = 7 gives "{8}".
    auto placeholder = [](size_t k) { return std::string{'{', static_cast<char>('1' + k), '}'}; };
    // A value without its slot means the template does not fit the message: show nothing
    // rather than a text that silently lacks a number.
    for (size_t k = 0; k < values.size(); ++k)
        if (!values[k].empty() && templateText.find(placeholder(k)) == std::string_view::npos)
            return {};
    std::string work(templateText);
    for (size_t k = 0; k < values.size(); ++k) {
        size_t at = work.find(placeholder(k));
        // Replacement stops at the first missing number. Template "{1} {3}" with v1 "a" and v3 "c"
        // gives "a {3}": "{3}" exists, so the check passes, but "{2}" is missing.
        if (at == std::string::npos) break;
        // Only the first occurrence of each placeholder is replaced; its three characters are
        // swapped for the value.
        work.replace(at, 3, values[k]);
    }
    return work;
}

std::string BoolToText(bool value) {
    return value ? "True" : "False";
}

std::string Rot13Text(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (IsAsciiUpper(c))
            c = static_cast<char>('A' + (c - 'A' + 13) % 26);
        else if (IsAsciiLower(c))
            c = static_cast<char>('a' + (c - 'a' + 13) % 26);
    }
    return result;
}

std::string Sha1OfText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto digest = platform::Sha1(text);
    std::string result;
    result.reserve(digest.size() * 2);
    for (uint8_t b : digest) {
        // The high nibble is written first: the byte 0xAB gives "AB".
        result += kHex[b >> 4];
        result += kHex[b & 0x0F];
    }
    return result;
}

std::string ExpandEnvVars(std::string_view text) {
    // The expansion fills a buffer of 1024 bytes: a longer result counts as a failure, and
    // the text ends at the first NUL as a C string would.
    constexpr size_t kMaxExpanded = 1023;
    std::string expanded = platform::ExpandEnvironment(text);
    if (size_t nul = expanded.find('\0'); nul != std::string::npos) expanded.resize(nul);
    // A result of 1024 or more characters returns empty rather than a cut text.
    if (expanded.size() > kMaxExpanded) return {};
    return Trim(expanded);
}

// ---- clean-up ----------------------------------------------------------------------------

std::string CleanText(std::string_view text, bool nulOnly) {
    // Most texts have nothing to drop: then the trimmed text is the answer.
    bool drops = false;
    // The first byte that would be dropped ends the scan. With none found, no copy is built.
    for (char c : text)
        if (c == '\0' || (!nulOnly && (c == '\n' || c == '\r' || c == '\t'))) {
            drops = true;
            break;
        }
    if (!drops) return Trim(text);
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == '\0') continue;
        // With nulOnly set, LF, CR and TAB are kept.
        if (!nulOnly && (c == '\n' || c == '\r' || c == '\t')) continue;
        result += c;
    }
    return Trim(result);
}

bool IsAllUpperCase(std::string_view text) {
    bool hasLetter = false;
    for (char c : text) {
        if (IsAsciiLower(c)) return false;
        hasLetter = hasLetter || IsAsciiUpper(c);
    }
    // A text with no ASCII letter, such as "123", is false.
    return hasLetter;
}

bool IsAllLowerCase(std::string_view text) {
    bool hasLetter = false;
    for (char c : text) {
        if (IsAsciiUpper(c)) return false;
        hasLetter = hasLetter || IsAsciiLower(c);
    }
    return hasLetter;
}

std::string NormalizeWordCase(std::string_view text) {
    std::string word = Trim(text);
    if (word.empty()) return word;
    // Only one '&' is dropped: "&&x" becomes "&x", and "&" alone becomes empty.
    if (word.front() == '&') word.erase(0, 1);
    if (word.empty()) return word;
    // "OPEN" becomes "open" and then "Open". Mixed case such as "oPen" is left as written.
    if (IsAllUpperCase(word)) {
        word = AsciiLowerCase(word);
        word.front() = ToAsciiUpper(word.front());
    } else if (IsAllLowerCase(word)) {
        word.front() = ToAsciiUpper(word.front());
    }
    return word;
}

std::string StripAccelerator(std::string_view text) {
    std::string result(text);
    if (size_t at = result.find('&'); at != std::string::npos) result.erase(at, 1);
    return result;
}

void SortAndRemoveDuplicates(std::vector<std::string>& list) {
    if (list.size() <= 1) return;
    // Stable, so the first of entries equal ignoring case is the one kept.
    std::stable_sort(list.begin(), list.end(), LessIgnoreCase{});
    // After the stable sort, entries equal ignoring case sit together in their input order, so
    // unique keeps the first of each group.
    auto last =
        std::unique(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
            return EqualsIgnoreCase(a, b);
        });
    list.erase(last, list.end());
}

} // namespace tq
