/*
 * Runs the console program's command line. RunCli handles --version and help itself; otherwise it
 * looks the first argument up in the table from CliCommands, expires the file cache, and passes
 * the remaining arguments to that command's function. UsageError lets every command report bad
 * usage with a hint and status 2.
 */
#include "cli/CliCommands.h"

#include <cstdio>
#include <string>

#ifndef TQ_VERSION
// Used only when the build defines no TQ_VERSION.
#define TQ_VERSION "0"
#endif

namespace tq::cli {

namespace {

// Commands with an empty summary are left out. Names are padded to 10 columns, printed with a
// precision because string_view data need not end in a null.
void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: tavenquist-cli <command> [options]\n"
                      "       tavenquist-cli --version\n\ncommands:\n");
    for (const TCliCommand& command : CliCommands())
        if (!command.Summary.empty())
            std::fprintf(out, "  %-10.*s %.*s\n", static_cast<int>(command.Name.size()),
                         command.Name.data(), static_cast<int>(command.Summary.size()),
                         command.Summary.data());
    std::fprintf(out, "\n'tavenquist-cli <command> --help' describes a command.\n");
}

} // namespace

const std::vector<TCliCommand>& CliCommands() {
    // Built once, on the first call, as a function-local static.
    static const std::vector<TCliCommand> commands = {
        {"scan", "scan the registry and print the problems found", RunScanCommand},
        // Reads every key and value without analysis: the baseline of the scan benchmark.
        {"walk", "", RunWalkCommand},
        {"fix", "scan, back up and fix all or the listed rows", RunFixCommand},
        {"cache", "build the file cache or show its state", RunCacheCommand},
        {"backups", "list, view, restore or remove backups", RunBackupsCommand},
    };
    return commands;
}

int UsageError(std::string_view command, std::string_view message) {
    // An empty command gives the hint "try 'tavenquist-cli --help'"; "cache" gives "try
    // 'tavenquist-cli cache --help'".
    std::fprintf(stderr, "tavenquist-cli: %.*s (try 'tavenquist-cli %.*s%s--help')\n",
                 static_cast<int>(message.size()), message.data(), static_cast<int>(command.size()),
                 command.data(), command.empty() ? "" : " ");
    return kExitUsage;
}

int RunCli(const TCommandArgs& args) {
    if (args.empty()) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    const std::string& name = args.front();
    if (name == "--version") {
        std::printf("tavenquist-cli %s\n", TQ_VERSION);
        return kExitOk;
    }
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return kExitOk;
    }
    for (const TCliCommand& command : CliCommands())
        if (name == command.Name) {
            // The expiry runs only before a known command, never for --version, help or an unknown
            // name.
            ExpireFileCacheAtStart();
            return command.Run(TCommandArgs(args.begin() + 1, args.end()));
        }
    return UsageError("", "unknown command '" + name + "'");
}

} // namespace tq::cli
