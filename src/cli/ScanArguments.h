#pragma once
// The options of the scan command, parsed and checked before anything is started.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliCommands.h"
#include "platform/DriveMap.h"

namespace tq::cli {

enum class TRowFormat { Text, Tsv, Json };

struct TScanCommandLine {
    bool Help = false;
    bool Deep = false;
    bool Idle =
        false; // scanners at idle priority, yielding after every key, as the window runs them
    std::vector<int32_t> Sections;  // listed with --section, in the order given
    std::vector<std::string> Roots; // --root keys, each walked by a section -1 scanner
    std::vector<std::string> RegistryFiles;
    std::string Volume;             // --volume: a Windows installation's volume (host folder)
    std::vector<std::string> Hives; // --hive FILE=ROOT, as given
    std::string User;               // --user NAME|SID: HKEY_CURRENT_USER of --volume/--hive
    std::vector<platform::DriveMapping> Drives;
    std::string WindowsFolder; // --windows-folder; empty: the loaded registry's SystemRoot
    std::string LanguageFile;  // empty: the program's own choice
    TRowFormat Format = TRowFormat::Text;
    bool ExitCode = false;    // --exit-code: 1 when rows were found, 0 when none, 2 on errors
    bool SummaryJson = false; // --summary json: one JSON object instead of the rows
    std::string LogFile;      // --log: appended to with what was found and done
};

// "--name value" or "--name=value": true when args[i] is the option, with its text in value
// (or missing set when the value is not there); i then points at the last argument used.
bool TakeOption(const TCommandArgs& args, size_t& i, std::string_view name, std::string& value,
                bool& missing);

// False with a one-line message in error on an unknown option, a missing or bad value.
bool ParseScanArguments(const TCommandArgs& args, TScanCommandLine& result, std::string& error);

// Registry named on the command line: .reg files, a volume or hive files.
inline bool NamesRegistry(const TScanCommandLine& commandLine) {
    return !commandLine.RegistryFiles.empty() || !commandLine.Volume.empty() ||
           !commandLine.Hives.empty();
}

// The sections the scan runs, in start order: the listed ones, else 1-16 with Deep, else
// none when --root keys were given, else 1-14. Section -1 scanners for the roots come on top.
std::vector<int32_t> SectionsToRun(const TScanCommandLine& commandLine);

extern const char* const kScanUsage;

} // namespace tq::cli
