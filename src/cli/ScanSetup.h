#pragma once
// What the scan and fix commands share: reading the program's files (language, ignore
// lists, exported registry files) for a parsed scan command line, and running the scan
// with the console's progress line, each distinct row reaching the caller once.

#include <functional>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "app/Language.h"
#include "app/ScanController.h"
#include "cli/Console.h"
#include "cli/ScanArguments.h"

namespace tq::cli {

struct TPreparedScan {
    TEnvironment Env;
    TLanguage Language;
    TScanRequest Request;
    std::vector<std::string> IgnoreList; // Request.Options points here: do not copy
    std::string KeysLabel, ValuesLabel, RowsLabel;
    // Profiles scanned one after the other as HKEY_CURRENT_USER (an offline installation
    // with no --user): SelectUser makes one current, and each row under HKEY_CURRENT_USER
    // is reported under HKEY_USERS\<SID>. Empty: one scan as loaded.
    std::vector<std::string> UserPasses;
    std::function<void(const std::string& sid)> SelectUser;
    TPreparedScan() = default;
    TPreparedScan(const TPreparedScan&) = delete;
    TPreparedScan& operator=(const TPreparedScan&) = delete;
};

// Running as SYSTEM (a fleet tool's default account), HKEY_CURRENT_USER is SYSTEM's own
// hive: says so on the console, since the user sections then check no one's settings.
void NoteSystemAccount(TConsole& console);

// Reads everything the scan needs, then applies --drive. kExitOk when ready; otherwise a
// message is on the console and the exit status is returned.
int PrepareScan(const TScanCommandLine& commandLine, TConsole& console, TPreparedScan& scan);

// Runs the prepared scan with the console's progress line. onRow gets each row (one per
// registry item, see TScanController::OnRow) once the scan is over or stopped; the
// returned totals count those rows.
TScanTotals RunPreparedScan(const TPreparedScan& scan, TConsole& console,
                            const std::function<void(const TNewItem&)>& onRow);
// One scan, HKEY_CURRENT_USER as it is.
TScanTotals RunOneScan(const TPreparedScan& scan, TConsole& console,
                       const std::function<void(const TNewItem&)>& onRow);
// The same with another request (other sections) and scan's labels.
TScanTotals RunRequest(const TPreparedScan& scan, const TScanRequest& request, TConsole& console,
                       const std::function<void(const TNewItem&)>& onRow);

// What scan, fix and walk say when the system has no registry of its own and none is named.
extern const char* const kNoLiveRegistry;

} // namespace tq::cli
