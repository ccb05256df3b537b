#pragma once
// Text helpers used all over the program: position search, comparison ignoring case,
// placeholder filling of translated messages, small conversions and clean-up.
//
// Positions count from 1; 0 means "not found". Comparisons that ignore case fold every
// letter as Windows folds names (platform/CaseFold.h), so two different characters never
// compare equal. To trim
// a text is to remove its leading and trailing bytes of code 32 or less. All functions are
// pure (ExpandEnvVars reads the environment) and safe on any thread; none throws for bad
// input.

#include <string>
#include <string_view>
#include <vector>

namespace tq {

// ---- search and comparison -------------------------------------------------------------

// Position of the first occurrence of subText in text beginning at start or later (a start
// below 1 counts as 1); 0 when either text is empty or nothing is found. Without
// caseSensitive, letters compare ignoring case.
int TextPos(std::string_view subText, std::string_view text, int start = 1,
            bool caseSensitive = false);
// Position of the first occurrence of c in text, 0 if none.
int CharPos(char c, std::string_view text);
// Position of the last occurrence of subText ignoring case (occurrences may overlap).
int LastTextPos(std::string_view subText, std::string_view text);
// Every character equal ignoring case; two empty texts are equal.
bool TextEquals(std::string_view a, std::string_view b);
// Index of the first non-empty entry of list that occurs in text; -1 when none does or
// list is null.
int FindListItemInText(const std::vector<std::string>* list, std::string_view text,
                       bool caseSensitive);

// ---- trimming and case ------------------------------------------------------------------

std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// ASCII letters only; every other byte is kept as it is.
std::string AsciiUpperCase(std::string_view text);
std::string AsciiLowerCase(std::string_view text);

// ---- formatting and conversion -----------------------------------------------------------

// Replaces "{1}" to "{8}" by v1 to v8 in turn, each at most once; stops at the first
// placeholder number missing from the template. The result is empty when a non-empty value
// has no placeholder in the template (a translation that lost a slot shows nothing rather
// than a wrong message).
std::string FormatPlaceholders(std::string_view templateText, std::string_view v1 = {},
                               std::string_view v2 = {}, std::string_view v3 = {},
                               std::string_view v4 = {}, std::string_view v5 = {},
                               std::string_view v6 = {}, std::string_view v7 = {},
                               std::string_view v8 = {});
// "True" or "False".
std::string BoolToText(bool value);
// ASCII letters rotated by 13 within their case; every other byte unchanged.
std::string Rot13Text(std::string_view text);
// SHA-1 of the text's bytes as 40 upper-case hexadecimal digits.
std::string Sha1OfText(std::string_view text);
// %NAME% references replaced by the environment's values, then trimmed; unknown names stay
// as written. Empty when the expansion fails or would need more than 1023 characters.
std::string ExpandEnvVars(std::string_view text);

// ---- clean-up ----------------------------------------------------------------------------

// nulOnly: removes every NUL; otherwise every LF, CR, TAB and NUL. Then trims.
std::string CleanText(std::string_view text, bool nulOnly);
// Has ASCII letters and none of them is lower-case (upper-case for IsAllLowerCase). Bytes
// from 0x80 up are letters without case.
bool IsAllUpperCase(std::string_view text);
bool IsAllLowerCase(std::string_view text);
// Trims, drops one leading "&", then "&OPEN" -> "Open", "open" -> "Open", "oPen" -> "oPen".
std::string NormalizeWordCase(std::string_view text);
// The text without its first "&".
std::string StripAccelerator(std::string_view text);
// Sorts ignoring case and keeps the first of every group of entries equal ignoring case.
void SortAndRemoveDuplicates(std::vector<std::string>& list);

} // namespace tq
