#pragma once
// Scan sections 11 and 12: registered help files whose file is gone, and App Paths entries
// in which nothing refers to an existing file.

namespace tq {

class TSectionContext;

// Section 12: App Paths entries whose every file reference names a missing file.
void CheckAppPaths(TSectionContext& scanner);
// Section 11: values of the Help key (name = help file, data = its folder) whose file is
// missing.
void CheckHelpFiles(TSectionContext& scanner);

} // namespace tq
