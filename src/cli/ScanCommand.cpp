// tavenquist-cli scan: the Start button on the console.

#include <cstdio>
#include <string>

#include "cli/CliCommands.h"
#include "cli/Console.h"
#include "cli/RowFormat.h"
#include "cli/ScanArguments.h"
#include "cli/ScanSetup.h"
#include "files/TextFunctions.h"
#include "platform/Console.h"

namespace tq::cli {

int RunScanCommand(const TCommandArgs& args) {
    TScanCommandLine commandLine;
    std::string error;
    if (!ParseScanArguments(args, commandLine, error)) return UsageError("scan", error);
    if (commandLine.Help) {
        std::fputs(kScanUsage, stdout);
        return kExitOk;
    }
    TConsole console;
    TPreparedScan scan;
    if (int status = PrepareScan(commandLine, console, scan); status != kExitOk) return status;

    const TScanTotals totals = RunPreparedScan(scan, console, [&](const TNewItem& item) {
        console.WriteRow(FormatRow(item, commandLine.Format));
    });
    console.Flush();
    if (totals.Stopped) {
        console.Message("tavenquist-cli: scan interrupted: " + std::to_string(totals.Rows) +
                        " rows listed before the stop");
        platform::InterruptHandled();
        return kExitInterrupted;
    }
    if (console.StderrIsTerminal()) {
        console.Message(FormatPlaceholders(scan.Language.ScanSummary,
                                           std::to_string(totals.ElapsedMs / 1000),
                                           std::to_string(totals.Rows)));
    }
    return kExitOk;
}

} // namespace tq::cli
