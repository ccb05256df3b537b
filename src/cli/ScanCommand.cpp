// tavenquist-cli scan: the Start button on the console.

#include <cstdio>
#include <string>

#include "cli/CliCommands.h"
#include "cli/Console.h"
#include "cli/RowFormat.h"
#include "cli/RunLog.h"
#include "cli/ScanArguments.h"
#include "cli/ScanSetup.h"
#include "cli/ScanSummary.h"
#include "files/TextFunctions.h"
#include "platform/Console.h"

namespace tq::cli {

namespace {

// The exit status --exit-code asks for: whether anything was found, any error as 2.
int FleetStatus(int status, uint64_t rows) {
    // An interrupt keeps its own status (130 in the usage text) even with --exit-code.
    if (status == kExitInterrupted) return status;
    // Every other failure, such as an environment that cannot be set up, becomes kExitUsage, so
    // status 1 can only mean rows were found.
    if (status != kExitOk) return kExitUsage;
    return rows > 0 ? kExitFailure : kExitOk;
}

} // namespace

int RunScanCommand(const TCommandArgs& args) {
    TScanCommandLine commandLine;
    std::string error;
    // Bad arguments end the command before the log is opened, so they never reach the log file.
    if (!ParseScanArguments(args, commandLine, error)) return UsageError("scan", error);
    if (commandLine.Help) {
        std::fputs(kScanUsage, stdout);
        return kExitOk;
    }
    TConsole console;
    TRunLog log;
    // An empty LogFile leaves the log closed and succeeds; every later log.Line call then does
    // nothing.
    if (!log.Open(commandLine.LogFile, error)) {
        console.Message("tavenquist-cli: " + error);
        return kExitUsage;
    }
    TScanSummary summary;
    TScanTotals totals;
    // The summary object is printed however the scan ends, so that a fleet tool always
    // gets one to parse.
    auto finish = [&](int status) {
        if (commandLine.SummaryJson) {
            const std::vector<std::string> none;
            // On failure the console's collected messages go into the summary as its errors; on
            // success an empty list is passed.
            console.WriteRow(summary.Json(totals, status == kExitOk ? none : console.Messages()));
            console.Flush();
        }
        for (const std::string& message : console.Messages())
            log.Line(message);
        log.Line("scan ended: " + std::to_string(totals.Rows) + " rows, " +
                 std::to_string(totals.ElapsedMs) + " ms, exit status " + std::to_string(status));
        return commandLine.ExitCode ? FleetStatus(status, totals.Rows) : status;
    };
    log.Line("scan started");
    NoteSystemAccount(console);

    TPreparedScan scan;
    // When preparation fails, totals is still all zero, so the summary and the log report 0 rows.
    if (int status = PrepareScan(commandLine, console, scan); status != kExitOk)
        return finish(status);
    totals = RunPreparedScan(scan, console, [&](const TNewItem& item) {
        summary.Add(item);
        log.Line("found | " + FormatRowText(item));
        // With --summary json each row is still counted and logged, only not printed.
        if (!commandLine.SummaryJson) console.WriteRow(FormatRow(item, commandLine.Format));
    });
    console.Flush();
    if (totals.Stopped) {
        console.Message("tavenquist-cli: scan interrupted: " + std::to_string(totals.Rows) +
                        " rows listed before the stop");
        log.Line("scan interrupted");
        // finish runs before InterruptHandled, so the summary and the last log lines are written
        // while the process is still kept alive.
        const int status = finish(kExitInterrupted);
        // Everything is written: a closed console window may now end the process.
        platform::InterruptHandled();
        return status;
    }
    // The closing count appears only for a person at a terminal, not when stderr is captured by a
    // script.
    if (console.StderrIsTerminal()) {
        console.Message(FormatPlaceholders(scan.Language.ScanSummary,
                                           std::to_string(totals.ElapsedMs / 1000),
                                           std::to_string(totals.Rows)));
    }
    return finish(kExitOk);
}

} // namespace tq::cli
