#pragma once
// Scan section 10: empty vendor keys directly below Software of HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER (no subkeys, no values; a set default value counts as a value).

namespace tq {

class TSectionContext;

void CheckSoftwareKeys(TSectionContext& scanner);

} // namespace tq
