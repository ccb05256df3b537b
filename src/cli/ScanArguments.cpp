/*
 * Parses and checks the scan command's arguments into a TScanCommandLine, and derives the sections
 * a scan runs. ParseScanArguments walks the arguments once: flags are matched by exact text, and
 * options taking a value go through TakeOption, which accepts both "--name value" and
 * "--name=value". A missing value, or an empty one for options where empty means nothing, is
 * reported in one place after each option. Checks that involve several options run only after the
 * loop, so the order of options never matters. SectionsToRun then turns the parsed result into the
 * list of section numbers to start.
 */
#include "cli/ScanArguments.h"

#include <algorithm>
#include <charconv>

#include "cli/VolumeSetup.h"
#include "registry/RegistryPaths.h"

namespace tq::cli {

const char* const kScanUsage =
    "usage: tavenquist-cli scan [options]\n"
    "\n"
    "Scans the registry (Normal mode unless told otherwise) and prints one line per\n"
    "problem found.\n"
    "\n"
    "  --deep                 Deep mode: sections 1 to 16 (Normal mode: 1 to 14)\n"
    "  --section N            run section N (1 to 16) only; may be repeated\n"
    "  --root KEY             walk KEY (such as HKEY_CURRENT_USER\\Software\\Vendor) and\n"
    "                         check every key name and value below it; may be repeated\n"
    "  --registry FILE.reg    scan the keys of this exported registry file instead of the\n"
    "                         live registry; may be repeated (later files add to earlier)\n"
    "  --volume DIR           Linux build: scan the Windows installation on the volume\n"
    "                         mounted at DIR (its hive files, read directly; DIR is C:)\n"
    "  --hive FILE=ROOT       Linux build: load one hive file as ROOT (HKLM\\SOFTWARE,\n"
    "                         HKLM\\SYSTEM, HKU\\SID, HKU\\SID_Classes, HKCU); may be repeated\n"
    "  --user NAME|SID        with --volume or --hive: the profile that is HKEY_CURRENT_USER\n"
    "                         (default with --volume: every profile in turn)\n"
    "  --drive X=DIR[:TYPE]   Linux build: drive letter X is the folder DIR, TYPE one of\n"
    "                         fixed (default), removable, cdrom, remote; may be repeated\n"
    "  --windows-folder PATH  Linux build: the Windows folder (such as C:\\WINNT); default:\n"
    "                         the SystemRoot the loaded registry names, else C:\\Windows\n"
    "  --lang FILE            language file for the problem texts (default: the program's\n"
    "                         Languages folder)\n"
    "  --idle                 run the scanners at idle priority, giving way after every key\n"
    "                         (slower, but leaves the machine to other work)\n"
    "  --format FORMAT        text (default): key | entry | problem\n"
    "                         tsv:  key, entry, problem, severity, data separated by tabs;\n"
    "                               backslash, tab, CR and LF in a field written as\n"
    "                               \\\\, \\t, \\r and \\n\n"
    "                         json: one JSON object per line with every field of the row\n"
    "  --summary json         instead of the rows, one JSON object (under 2 KB): the rows\n"
    "                         per section and per problem, the time taken, the errors\n"
    "  --log FILE             append the rows found, with the date and time, to FILE\n"
    "  --exit-code            exit status 1 when rows were found, 0 when none (see below)\n"
    "  -h, --help             this text\n"
    "\n"
    "Exit status: 0 when the scan completed, 2 on bad usage or input, 130 when interrupted.\n"
    "With --exit-code: 0 when the scan found nothing, 1 when it found rows, 2 on any\n"
    "error (bad usage or input, a folder that cannot be used), 130 when interrupted.\n";

namespace {

// Accepts only a whole decimal number from 1 to 16.
bool ParseSection(std::string_view text, int32_t& section) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, section);
    // ptr == end rejects trailing text such as "3x"; from_chars takes no leading '+' or space, and
    // an overflowing number fails through ec.
    return ec == std::errc() && ptr == end && section >= 1 && section <= 16;
}

// A key path whose first component names a root key (long name, any case).
bool IsRootedKeyPath(std::string_view path) {
    // Checks only the text before the first backslash (the whole path when there is none):
    // "HKEY_LOCAL_MACHINE\Software" is checked as "HKEY_LOCAL_MACHINE".
    return IsRootKeyText(TrimKeyText(path.substr(0, path.find('\\'))));
}

// "C:\Folder" (or "C:/Folder"): a drive letter, a colon, a separator, a name.
bool IsDriveFolder(std::string_view path) {
    // OR with 0x20 turns an ASCII capital into its lower-case letter, so 'C' and 'c' both pass; an
    // empty path gives 0, which fails the range test.
    const char letter = path.empty() ? 0 : static_cast<char>(path[0] | 0x20);
    // At least four characters means a name must follow the separator, so "C:\" alone fails; a
    // path holding a NUL character is refused.
    return path.size() >= 4 && letter >= 'a' && letter <= 'z' && path[1] == ':' &&
           (path[2] == '\\' || path[2] == '/') && path.find('\0') == std::string_view::npos;
}

} // namespace

bool TakeOption(const TCommandArgs& args, size_t& i, std::string_view name, std::string& value,
                bool& missing) {
    std::string_view arg = args[i];
    if (arg == name) {
        // The option as the last argument still counts as found, so the caller reports the missing
        // value instead of an unknown option.
        if (i + 1 >= args.size()) {
            missing = true;
            return true;
        }
        // i moves onto the value, so the caller's ++i continues at the argument after it.
        value = args[++i];
        return true;
    }
    // The '=' check keeps "--sections" from matching "--section"; "--section=" yields an empty
    // value, not a missing one.
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        value = std::string(arg.substr(name.size() + 1));
        return true;
    }
    return false;
}

bool ParseScanArguments(const TCommandArgs& args, TScanCommandLine& result, std::string& error) {
    // Resetting first keeps values from an earlier call or object out of the result.
    result = TScanCommandLine{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        bool missing = false;
        if (arg == "--help" || arg == "-h") {
            result.Help = true;
        } else if (arg == "--deep") {
            result.Deep = true;
        } else if (arg == "--idle") {
            result.Idle = true;
        } else if (TakeOption(args, i, "--section", value, missing)) {
            int32_t section = 0;
            // A missing value skips both the check and the push and is reported at the shared
            // check below.
            if (!missing && !ParseSection(value, section)) {
                error = "--section needs a section number from 1 to 16, not '" + value + "'";
                return false;
            }
            if (!missing) result.Sections.push_back(section);
        } else if (TakeOption(args, i, "--root", value, missing)) {
            if (!missing && !IsRootedKeyPath(value)) {
                error = "--root needs a key path that begins with a root key name such as "
                        "HKEY_LOCAL_MACHINE, not '" +
                        value + "'";
                return false;
            }
            if (!missing) result.Roots.push_back(value);
        } else if (TakeOption(args, i, "--registry", value, missing)) {
            // "--registry=" (empty) is treated like a missing value, so it fails with "needs a
            // value".
            if (!missing && value.empty()) missing = true;
            if (!missing) result.RegistryFiles.push_back(value);
        } else if (TakeOption(args, i, "--volume", value, missing)) {
            if (!missing && value.empty()) missing = true;
            if (!missing) result.Volume = value;
        } else if (TakeOption(args, i, "--hive", value, missing)) {
            // Only the presence of '=' is checked here; FILE and ROOT themselves are not examined.
            if (!missing && value.find('=') == std::string::npos) {
                error = "--hive needs FILE=ROOT, such as NTUSER.DAT=HKCU, not '" + value + "'";
                return false;
            }
            if (!missing) result.Hives.push_back(value);
        } else if (TakeOption(args, i, "--user", value, missing)) {
            if (!missing && value.empty()) missing = true;
            if (!missing) result.User = value;
        } else if (TakeOption(args, i, "--drive", value, missing)) {
            platform::DriveMapping mapping;
            std::string driveError;
            if (!missing && !platform::ParseDriveMapping(value, mapping, driveError)) {
                // ParseDriveMapping's own message is passed on unchanged.
                error = driveError;
                return false;
            }
            if (!missing) result.Drives.push_back(mapping);
        } else if (TakeOption(args, i, "--windows-folder", value, missing)) {
            if (!missing && !IsDriveFolder(value)) {
                error = "--windows-folder needs a folder with a drive letter such as C:\\WINNT, "
                        "not '" +
                        value + "'";
                return false;
            }
            if (!missing) result.WindowsFolder = value;
        } else if (TakeOption(args, i, "--lang", value, missing)) {
            if (!missing && value.empty()) missing = true;
            if (!missing) result.LanguageFile = value;
        } else if (arg == "--exit-code") {
            result.ExitCode = true;
        } else if (TakeOption(args, i, "--summary", value, missing)) {
            if (!missing && value != "json") {
                error = "--summary must be json, not '" + value + "'";
                return false;
            }
            // A missing value sets false here but fails at the shared check anyway.
            result.SummaryJson = !missing;
        } else if (TakeOption(args, i, "--log", value, missing)) {
            if (!missing && value.empty()) missing = true;
            if (!missing) result.LogFile = value;
        } else if (TakeOption(args, i, "--format", value, missing)) {
            // Empty on purpose: the missing value is reported at the shared check below.
            if (missing) {
            } else if (value == "text") {
                result.Format = TRowFormat::Text;
            } else if (value == "tsv") {
                result.Format = TRowFormat::Tsv;
            } else if (value == "json") {
                result.Format = TRowFormat::Json;
            } else {
                error = "--format must be text, tsv or json, not '" + value + "'";
                return false;
            }
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
        // arg still refers to the option's own argument even after TakeOption moved i, so the
        // message names the option as typed.
        if (missing) {
            error = "option '" + arg + "' needs a value";
            return false;
        }
    }
    // HiveFilesSupported is asked only when --volume or --hive was given, so other scans never
    // depend on it.
    if ((!result.Volume.empty() || !result.Hives.empty()) && !HiveFilesSupported()) {
        error = "--volume and --hive are for the Linux build; on Windows the live registry "
                "is scanned";
        return false;
    }
    // The bools add as 0 or 1: --volume with --registry gives 2, which is refused; any single one
    // of them gives 1.
    if (!result.Volume.empty() + !result.Hives.empty() + !result.RegistryFiles.empty() > 1) {
        error = "--volume, --hive and --registry cannot be combined";
        return false;
    }
    // --user with --registry alone is also refused, since only --volume and --hive have profiles
    // to choose from.
    if (!result.User.empty() && result.Volume.empty() && result.Hives.empty()) {
        error = "--user goes with --volume or --hive";
        return false;
    }
    // --deep with --root is allowed; only an explicit section list conflicts with it.
    if (result.Deep && !result.Sections.empty()) {
        error = "--deep and --section cannot be combined (--deep means sections 1 to 16)";
        return false;
    }
    return true;
}

std::vector<int32_t> SectionsToRun(const TScanCommandLine& commandLine) {
    std::vector<int32_t> sections;
    if (!commandLine.Sections.empty()) {
        // Repeats are dropped and the first place kept: "--section 3 --section 1 --section 3"
        // gives {3, 1}.
        for (int32_t section : commandLine.Sections)
            if (std::find(sections.begin(), sections.end(), section) == sections.end())
                sections.push_back(section);
        return sections;
    }
    // With --root and neither --deep nor --section, no sections run and only the root walks do.
    if (!commandLine.Deep && !commandLine.Roots.empty()) return sections;
    // Deep gives the 16 sections 1 to 16, Normal mode the 14 sections 1 to 14.
    int32_t count = commandLine.Deep ? 16 : 14;
    for (int32_t section = 1; section <= count; ++section)
        sections.push_back(section);
    return sections;
}

} // namespace tq::cli
