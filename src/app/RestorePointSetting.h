#pragma once
// Whether Fix asks Windows for a System Restore point before its first change: Settings.dat,
// section "Fix", key "RestorePoint" (0 turns it off; missing, or not a number, keeps
// it on). Both front ends read it; the window's Options menu writes it, and the console's
// --no-restore-point turns it off for one run. Only this program's own asking is switched:
// System Restore's settings are never touched.
//
// And the line the Fix summary gives for what became of the restore point.

#include <string>
#include <string_view>

#include "backup/RestorePointStep.h"

namespace tq {

struct TLanguage;

bool RestorePointWanted(std::string_view settingsFile);
void SetRestorePointWanted(std::string_view settingsFile, bool wanted);

// The summary's line in the language's words; empty when nothing was asked (a copy of a
// registry was fixed, or nothing was changed).
std::string RestorePointSummary(const TRestorePointReport& report, const TLanguage& language);

} // namespace tq
