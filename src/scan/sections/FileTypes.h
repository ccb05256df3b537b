#pragma once
// Scan section 7: file-type and extension keys that carry nothing. The keys directly below
// HKEY_CLASSES_ROOT and the current user's Explorer FileExts keys are reported as whole
// keys when their tree holds no value of substance, Windows knows no program for the
// extension and the key is not one of the executable types.

#include <string>
#include <vector>

#include "platform/RegistryTypes.h"

namespace tq {

class TSectionContext;
class TFastRegistry;

void CheckFileTypes(TSectionContext& scanner);

// Examines each name as the key prefix + name (registry opens each and gives its date) and
// reports the empty ones.
void CheckClassKeys(TSectionContext& scanner, const std::string& prefix, TFastRegistry& registry,
                    const std::vector<std::string>& names);

// True when the key tree at keyPath holds nothing of substance: apart from a "noopen" value
// and a default value that is blank (or stands beside subkeys) no values, and every subkey
// empty by the same rule and none named like a GUID. keyPath may begin with a root key
// name, which then replaces rootKey. A key that cannot be opened is not empty.
bool IsEmptyClassKey(TSectionContext& scanner, RegKey rootKey, std::string keyPath);

} // namespace tq
