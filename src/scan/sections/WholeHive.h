#pragma once
// Scan sections 1 to 5 and -1: walk a whole root key (or the custom root) with the
// registry crawler and check every key name and every value for references to missing
// files. Everything found is reported as a missing file (problem code 102); a key name
// naming a missing file is reported as the whole key, with its values.

#include <cstdint>
#include <string>

namespace tq {

class TSectionContext;

// The body of the whole-hive sections, on the scanner thread: walks rootPath
// ("HKEY_LOCAL_MACHINE", or the custom root's path) and its subtree. The section table
// calls it for sections 1 to 5 with their root key (section 4 after finding the current
// user's HKEY_USERS twin) and for section -1 with the option CustomRoot.
void ScanWholeKey(TSectionContext& scanner, const std::string& rootPath);

// The crawler's callbacks, bound to one scanner (tag is not used).
// KeyPath ends with a backslash; valueName is exact: "" for the default value.
void CheckKeyName(TSectionContext& scanner, int32_t tag, const std::string& keyPath);
void CheckValueData(TSectionContext& scanner, int32_t tag, const std::string& keyPath,
                    const std::string& valueName, const std::string& data);

} // namespace tq
