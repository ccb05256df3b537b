#pragma once
// Layer cli: the console front end. Uses app and the layers below it, never gui.
//
// The console front end's commands. Each command is one entry of the table in
// CliCommands.cpp: a name, a one-line summary for the general usage text (an empty summary
// hides the command) and the function that runs it with the arguments after its name.

#include <string>
#include <string_view>
#include <vector>

namespace tq::cli {

// Exit status of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;       // the command ran and failed (a folder not writable ...)
constexpr int kExitUsage = 2;         // bad usage or input; nothing was done
constexpr int kExitInterrupted = 130; // Ctrl+C or a closed console ended the scan (128 + SIGINT)

using TCommandArgs = std::vector<std::string>;

struct TCliCommand {
    std::string_view Name;
    std::string_view Summary;
    int (*Run)(const TCommandArgs& args);
};

const std::vector<TCliCommand>& CliCommands();

// Runs the command line (without the program name); returns the exit status.
int RunCli(const TCommandArgs& args);

// Prints "tavenquist-cli: <message>" and a hint to stderr; returns kExitUsage.
int UsageError(std::string_view command, std::string_view message);

// The commands.
int RunScanCommand(const TCommandArgs& args);
int RunWalkCommand(const TCommandArgs& args);
int RunCacheCommand(const TCommandArgs& args);
int RunBackupsCommand(const TCommandArgs& args);
int RunFixCommand(const TCommandArgs& args);

// Deletes an expired file cache and left-over temporary files; run at every start.
void ExpireFileCacheAtStart();

} // namespace tq::cli
