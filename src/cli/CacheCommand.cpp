// tavenquist-cli cache: builds the file system cache (FileCache.dat in the Data folder) and
// shows its state. The cache lets Fix find files that have moved.

#include <cctype>
#include <cstdio>
#include <string>

#include "app/Environment.h"
#include "app/FileCacheBuild.h"
#include "app/FileCacheExpiry.h"
#include "cli/CliCommands.h"
#include "cli/Console.h"
#include "files/FileSystemCache.h"
#include "platform/DriveMap.h"

namespace tq::cli {

namespace {

// Printed on standard output when the first argument is --help or -h.
const char* const kCacheUsage =
    "usage: tavenquist-cli cache build [--drives LETTERS] [--drive X=DIR[:TYPE]]\n"
    "       tavenquist-cli cache status\n"
    "\n"
    "build   walks the drives and saves the names and folders of their files as\n"
    "        FileCache.dat in the Data folder, replacing the cache there\n"
    "  --drives LETTERS     the drives to walk, such as CD (default: the large fixed drives)\n"
    "  --drive X=DIR[:TYPE] Linux build: drive letter X is the folder DIR, TYPE one of\n"
    "                       fixed (default), removable, cdrom, remote; may be repeated\n"
    "status  prints the cache file, the day it was built, its names and paths and\n"
    "        whether it has expired (30 days old)\n"
    "\n"
    "Exit status: 0 on success, 1 when the cache could not be saved or read, 2 on bad\n"
    "usage.\n";

// "CD", "c,d" or "c:": the letters in order, lower case, each once.
bool ParseDriveLetters(const std::string& text, std::string& letters) {
    // Kept in order of first appearance, so "C,d:c" gives "cd". Any character other than a letter,
    // comma, colon or space (such as a digit) fails. So does text that leaves no letter, such as
    // ",:".
    letters.clear();
    for (char c : text) {
        if (c == ',' || c == ':' || c == ' ') continue;
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (letters.find(letter) == std::string::npos) letters += letter;
    }
    return !letters.empty();
}

bool OpenEnvironment(TEnvironment& env, TConsole& console) {
    std::string error;
    if (InitEnvironment(env, error)) return true;
    console.Message("tavenquist-cli: " + error);
    return false;
}

// args[0] is "build", so parsing starts at 1. Each option is taken either as "--drives CD" or as
// "--drives=CD". A later --drives replaces the letters of an earlier one, since ParseDriveLetters
// clears them, while every --drive adds a mapping.
int RunCacheBuild(const TCommandArgs& args) {
    std::string letters;
    std::vector<platform::DriveMapping> drives;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        // rfind(prefix, 0) == 0 is a prefix test. "--drives=" and "--drive=" cannot both match one
        // argument because the character after "--drive" differs.
        bool isDrives = arg == "--drives" || arg.rfind("--drives=", 0) == 0;
        bool isDrive = arg == "--drive" || arg.rfind("--drive=", 0) == 0;
        if (!isDrives && !isDrive) return UsageError("cache", "unknown option '" + arg + "'");
        const std::string name = isDrives ? "--drives" : "--drive";
        if (arg == name) {
            if (i + 1 >= args.size()) return UsageError("cache", name + " needs a value");
            value = args[++i];
        } else {
            // Skips the option name and its '=': "--drive=e=/mnt/e" gives "e=/mnt/e".
            value = arg.substr(name.size() + 1);
        }
        if (isDrives) {
            if (!ParseDriveLetters(value, letters))
                return UsageError("cache", "--drives needs drive letters, such as CD");
        } else {
            platform::DriveMapping mapping;
            std::string error;
            if (!platform::ParseDriveMapping(value, mapping, error))
                return UsageError("cache", error);
            drives.push_back(mapping);
        }
    }
    TConsole console;
    TEnvironment env;
    if (!OpenEnvironment(env, console)) return kExitFailure;
    // The mappings are applied only after the environment opened and every option parsed, so a
    // usage error maps nothing.
    for (const platform::DriveMapping& drive : drives)
        platform::MapDrive(drive.letter, drive.hostFolder, drive.type);

    TFileSystemCache cache;
    TFileCacheBuilder builder(cache, env.DataDir);
    builder.OnProgress = [&](const TFileCacheProgress& progress) {
        console.ShowProgress("Drives " + std::to_string(progress.DrivesDone) + "/" +
                             std::to_string(progress.DrivesTotal) + "  Paths " +
                             std::to_string(progress.PathCount));
    };
    // letters stays empty when no --drives was given; the builder then chooses the drives itself.
    const TFileCacheBuildResult result = builder.Run(letters);
    // The progress line is cleared before any message or result is printed, so it is not left
    // mixed into them.
    console.ClearProgress();
    if (!result.Saved) {
        console.Message("tavenquist-cli: the file cache could not be saved: " + result.Error);
        return kExitFailure;
    }
    std::string walked;
    // Upper-cases each walked letter and adds a colon, space-separated: "cd" becomes "C: D:".
    for (char c : result.Drives)
        walked += std::string(walked.empty() ? "" : " ") +
                  static_cast<char>(std::toupper(static_cast<unsigned char>(c))) + ":";
    std::printf("Drives: %s\nNames: %zu\nPaths: %zu\nFile: %s\n",
                walked.empty() ? "none" : walked.c_str(), result.NameCount, result.PathCount,
                FileCacheFileOf(env.DataDir).c_str());
    return kExitOk;
}

int RunCacheStatus(const TCommandArgs& args) {
    // args[0] is "status", so any further argument is an unknown option.
    if (args.size() > 1) return UsageError("cache", "unknown option '" + args[1] + "'");
    TConsole console;
    TEnvironment env;
    if (!OpenEnvironment(env, console)) return kExitFailure;
    const TFileCacheStatus status = GetFileCacheStatus(env.DataDir);
    std::printf("File: %s\n", status.File.c_str());
    // A missing cache is a normal state, reported with status 0.
    if (!status.Exists) {
        std::printf("Built: never (no cache)\n");
        return kExitOk;
    }
    // Created 0 means the build day is not known, so no date or age is printed.
    if (status.Created != 0)
        std::printf("Built: %s (%lld days ago)\n", DayNumberToIsoDate(status.Created).c_str(),
                    static_cast<long long>(status.AgeDays));
    else
        std::printf("Built: unknown\n");
    std::printf("Names: %zu\nPaths: %zu\nExpired: %s\n", status.NameCount, status.PathCount,
                status.Expired ? "yes" : "no");
    // The fields above are still printed. stdout is flushed first so they appear before the error
    // on stderr, and the command exits with 1.
    if (!status.Error.empty()) {
        std::fflush(stdout);
        console.Message("tavenquist-cli: " + status.Error);
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace

// The subcommand's name stays in args[0]; each runner skips it itself.
int RunCacheCommand(const TCommandArgs& args) {
    if (args.empty()) return UsageError("cache", "needs 'build' or 'status'");
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kCacheUsage, stdout);
        return kExitOk;
    }
    if (args[0] == "build") return RunCacheBuild(args);
    if (args[0] == "status") return RunCacheStatus(args);
    return UsageError("cache", "unknown subcommand '" + args[0] + "'");
}

// Errors are ignored here: without its folders the command itself reports the problem.
void ExpireFileCacheAtStart() {
    TEnvironment env;
    std::string error;
    // Without its folders the command itself reports the problem.
    if (InitEnvironment(env, error)) ExpireFileCache(env.DataDir);
}

} // namespace tq::cli
