#pragma once
// Scan sections 13 and 14: per-program registrations below HKEY_CLASSES_ROOT\Applications
// that carry no information, and Shared Tools components whose every path-like string
// names a missing file. Both report whole keys.

#include <string>
#include <vector>

#include "platform/RegistryTypes.h"

namespace tq {

class TSectionContext;

// Section 14.
void CheckSharedTools(TSectionContext& scanner);
// Section 13.
void CheckApplications(TSectionContext& scanner);
// Every value's data and every value name in the key's subtree that the analysis takes
// for a path (it found a drive path in it), in the order found. Empty for an empty path or
// a key that cannot be opened.
std::vector<std::string> CollectFileReferences(TSectionContext& scanner, RegKey rootKey,
                                               const std::string& keyPath);

} // namespace tq
