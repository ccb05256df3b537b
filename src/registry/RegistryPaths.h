#pragma once
// Root key names and key path texts: conversions between root names and handles, the
// components of a path, and the shortened form of a key path shown to the user.

#include <string>
#include <string_view>
#include <vector>

#include "platform/RegistryTypes.h"

namespace tq {

// Name of a key's default value in every list and value operation.
inline constexpr std::string_view DefaultValueName = "@";

// "HKEY_CLASSES_ROOT" ... for the six root keys that may open a path; the empty text for
// HKEY_PERFORMANCE_DATA and for any other handle.
std::string RootKeyToText(RegKey root);
// Handle of one of the six root names (ignoring ASCII case); HKEY_LOCAL_MACHINE for any
// other text, the empty text included.
RegKey RootKeyFromText(std::string_view text);
// True for the six root names that may begin a rooted path, ignoring ASCII case.
bool IsRootKeyText(std::string_view text);

// Components of a key or file path: "C:\Windows\System32" -> C, Windows, System32;
// empty components are skipped.
std::vector<std::string> SplitPath(std::string_view path);

// Display form: the root replaced by its abbreviation (HKLM ...) and, unless RootOnly,
// well-known words (Software -> Soft ...); every component followed by a backslash.
std::string AbbreviateKeyPath(std::string_view path, bool RootOnly);

// Removes leading and trailing characters of code 32 or less (the trimming of root
// names in rooted paths).
std::string_view TrimKeyText(std::string_view text);
// Removes the leading ones only (the rest of a rooted path: a key name may end in blanks).
std::string_view TrimLeadingKeyText(std::string_view text);
// Splits a subkey path into its names as the registry API takes it: empty names (doubled or
// trailing backslashes) are passed over, a leading backslash is an error (false).
bool SplitSubKeyPath(std::string_view path, std::vector<std::string_view>& names);

} // namespace tq
