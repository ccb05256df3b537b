#pragma once
// Every key below a rooted path of a store, with its values, straight from the store's
// primitives: what an export or a listing of the store's contents needs. Keys come parent
// first, subkeys in the store's order.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RegistryStore.h"

namespace tq {

struct TRegTreeValue {
    std::string Name; // "" for the default value
    std::uint32_t Type = kRegNone;
    RegBytes Data;
};

// Called once per key with its full path ("HKEY_CURRENT_USER\Software\X") and its values in
// the store's order. Returning false stops the walk (with the reason in error).
using TRegTreeVisit = std::function<bool(const std::string& path,
                                         std::vector<TRegTreeValue>& values, std::string& error)>;

// Walks the key a rooted path names ("HKEY_CURRENT_USER\Software", a root alone, trailing
// backslashes ignored) and everything below it. False, with the reason in error, when the
// path does not begin with a root's name, a key cannot be opened or listed, or visit stops.
bool WalkRegistryTree(RegistryStore& store, std::string_view rootedPath, const TRegTreeVisit& visit,
                      std::string& error);

} // namespace tq
