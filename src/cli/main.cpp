#include <exception>
#include <cstdio>

#include "cli/CliCommands.h"
#include "platform/System.h"
#include "platform/Thread.h"

int main(int argc, char** argv) {
    tq::platform::LoadDllsFromSystemOnly();
    int status = tq::cli::kExitFailure;
    try {
        std::vector<std::string> args = tq::platform::CommandLineArguments(argc, argv);
        if (!args.empty()) args.erase(args.begin()); // the program itself
        status = tq::cli::RunCli(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavenquist-cli: %s\n", e.what());
    }
    // Every thread the program started has ended before the process frees what they use.
    tq::platform::JoinAllThreads();
    return status;
}
