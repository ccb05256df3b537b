#include <exception>
#include <cstdio>

#include "cli/CliCommands.h"
#include "platform/System.h"

int main(int argc, char** argv) {
    try {
        std::vector<std::string> args = tq::platform::CommandLineArguments(argc, argv);
        if (!args.empty()) args.erase(args.begin()); // the program itself
        return tq::cli::RunCli(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavenquist-cli: %s\n", e.what());
        return tq::cli::kExitFailure;
    }
}
