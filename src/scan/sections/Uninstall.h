#pragma once
// Scan section 6: entries of the list of installed programs that lead nowhere: uninstall
// entries whose uninstall command names a missing program, uninstall entries holding
// nothing, and Add/Remove Programs cache entries left without their uninstall entry.

namespace tq {

class TSectionContext;

void CheckUninstallEntries(TSectionContext& scanner);

} // namespace tq
