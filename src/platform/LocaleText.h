#pragma once
// Text ordering as the user expects it in sorted lists, and the user's decimal separator.
//
// Windows orders by the user's locale (CompareStringEx / LCMapStringEx with linguistic
// ignore-case). The Linux build has no such locale tables for our purposes; it orders by
// code point after lower-casing ASCII letters, which agrees with Windows for plain ASCII
// letters and digits and is deterministic for everything else.
//
// A sort key is a byte string whose plain byte-wise order (memcmp, shorter first on a
// common beginning) is the order of LocaleCompareText, so a long sort can compute one key
// per row instead of comparing texts pair by pair.

#include <string>
#include <string_view>

namespace tq::platform {

// -1, 0 or 1; texts equal ignoring case compare 0.
int LocaleCompareText(std::string_view a, std::string_view b);
std::string LocaleSortKey(std::string_view text);
// The character the user's locale writes between the whole and the fractional part.
char LocaleDecimalSeparator();

// The Linux build's order as a sort key (ASCII letters lower-cased, then byte order); also
// what Windows falls back to when the locale call fails.
std::string FoldedSortKey(std::string_view text);
// -1, 0 or 1 by FoldedSortKey order.
int CompareFoldedKeys(std::string_view a, std::string_view b);

} // namespace tq::platform
