// One row per scan section. A section's body lives in scan/sections/ as a free function
// given the scanner; to add one, include its header and put the function in its row.

#include "scan/SectionTable.h"

#include "registry/CurrentUserTwin.h"
#include "scan/SectionContext.h"
#include "scan/sections/ComRegistrations.h"
#include "scan/sections/FileTypes.h"
#include "scan/sections/InstallerFolders.h"
#include "scan/sections/WholeHive.h"
#include "scan/sections/Uninstall.h"
#include "scan/sections/AppPathsHelp.h"
#include "scan/sections/Fonts.h"
#include "scan/sections/SoftwareKeys.h"
#include "scan/sections/SharedToolsApps.h"
#include "scan/sections/StartMenuOrder.h"

namespace tq {
namespace {

// Sections 1 to 5 and -1 walk a whole root key.
void WalkLocalMachine(TSectionContext& s) {
    ScanWholeKey(s, "HKEY_LOCAL_MACHINE");
}
void WalkUsers(TSectionContext& s) {
    ScanWholeKey(s, "HKEY_USERS");
}
void WalkClassesRoot(TSectionContext& s) {
    ScanWholeKey(s, "HKEY_CLASSES_ROOT");
}
void WalkCurrentUser(TSectionContext& s) {
    // What is found under HKEY_CURRENT_USER is also reported under this path.
    s.SetUsersTwin(FindCurrentUserTwin());
    ScanWholeKey(s, "HKEY_CURRENT_USER");
}
void WalkCurrentConfig(TSectionContext& s) {
    ScanWholeKey(s, "HKEY_CURRENT_CONFIG");
}
void WalkCustomRoot(TSectionContext& s) {
    ScanWholeKey(s, s.Options.CustomRoot);
}

struct TSectionRow {
    std::int32_t Section;
    TSectionBody Body;
};

constexpr TSectionRow kSections[] = {
    {1, WalkLocalMachine},       // walk HKEY_LOCAL_MACHINE
    {2, WalkUsers},              // walk HKEY_USERS
    {3, WalkClassesRoot},        // walk HKEY_CLASSES_ROOT
    {4, WalkCurrentUser},        // the HKEY_USERS twin, then walk HKEY_CURRENT_USER
    {5, WalkCurrentConfig},      // walk HKEY_CURRENT_CONFIG
    {6, CheckUninstallEntries},  // uninstall entries
    {7, CheckFileTypes},         // file types and extensions
    {8, CheckFonts},             // fonts
    {9, CheckStartMenuOrder},    // Start menu order
    {10, CheckSoftwareKeys},     // software keys
    {11, CheckHelpFiles},        // help files
    {12, CheckAppPaths},         // App Paths
    {13, CheckApplications},     // applications
    {14, CheckSharedTools},      // Shared Tools
    {15, CheckInstallerFolders}, // installer folders and UserAssist
    {16, CheckComRegistrations}, // COM registrations
    {-1, WalkCustomRoot},        // walk Options.CustomRoot
};

} // namespace

TSectionBody FindSectionBody(std::int32_t section) {
    for (const TSectionRow& row : kSections)
        if (row.Section == section) return row.Body;
    return nullptr;
}

} // namespace tq
