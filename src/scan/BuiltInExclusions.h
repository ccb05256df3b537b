#pragma once
// The scanner's fixed exclusions and the two lookups that let the user's own rule lists
// excuse an item. All are pure functions of their arguments and safe on any thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// False when a built-in rule says the item (K = key path, E = entry, D = data) must never
// be reported: security products, system lists of files that come and go, protected
// system keys and a number of known misjudged products. K may end with a backslash.
bool IsNotBuiltInExclusion(std::string_view key, std::string_view entry, std::string_view data);

// True for the system keys that are never offered for removal: the executable file types
// under HKEY_CLASSES_ROOT (and everything below them) and a list of top-level system keys
// (the keys themselves). Keys under HKEY_LOCAL_MACHINE\Software\Classes count as their
// HKEY_CLASSES_ROOT twins. One trailing backslash is ignored.
bool IsProtectedSystemKey(std::string_view key);

// The first ignore-list entry of the exact form "ravur:<key>\<entry>" (lower case) that
// names this item, without its prefix; empty when none does or when stop() turns true.
// An entry equal to keyEntryText (a whole-key item) counts as empty.
std::string MatchExactIgnoreRules(const std::vector<std::string>& ignoreList, std::string_view key,
                                  std::string_view entry, std::string_view keyEntryText,
                                  const std::function<bool()>& stop);

// The match text of the first extra rule line that excuses the item; empty when none.
//   "::text"             excuses items whose K, E or D contains text; the match is K.
//   "[name]" "[name]v="  excuses items whose K equals, contains or lies within name (and,
//                        with v, whose E equals v); the match is name.
std::string MatchExtraRules(const std::vector<std::string>& rules, std::string_view key,
                            std::string_view entry, std::string_view data);

} // namespace tq
