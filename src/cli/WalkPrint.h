#pragma once
// What a registry store holds below a key, printed line by line for `walk --print`: one
// line per key, "K<TAB>key", and one per value, "V<TAB>key<TAB>name<TAB>type<TAB>data",
// the type and the data's bytes in lower-case hex, the default value with an empty name,
// and paths and names with the console's TSV escaping. It shows exactly what a reader made
// of a .reg file.

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/RegistryStore.h"

namespace tq::cli {

// Prints the key a rooted path names ("HKEY_CURRENT_USER\Software") and everything below
// it to out, keys in the store's order. False, with the reason in error, when a key cannot
// be opened or listed; what was printed before stays printed.
bool PrintRegistryTree(RegistryStore& store, std::string_view rootedPath, std::FILE* out,
                       std::string& error);

} // namespace tq::cli
