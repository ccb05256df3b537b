// tavenquist-cli walk: opens every key and reads every value, without any analysis. The
// baseline the scan's speed is measured against (not listed in the usage text).

#include <cstdio>
#include <string>

#include "cli/CliCommands.h"
#include "cli/CliRegistry.h"
#include "cli/Console.h"
#include "cli/ScanSetup.h"
#include "cli/VolumeSetup.h"
#include "platform/SystemRegistryStore.h"
#include "cli/WalkPrint.h"
#include "registry/RegCrawler.h"
#include "registry/RegistryStores.h"

namespace tq::cli {

// Parses the options and picks the registry to read: the live system, .reg files or offline hive
// files. It then either prints every key and value below each root, or only counts keys, values
// and data bytes.
int RunWalkCommand(const TCommandArgs& args) {
    std::vector<std::string> files;
    std::vector<std::string> roots;
    bool print = false;
    TScanCommandLine hives; // --volume, --hive, --user
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        bool missing = false;
        if (args[i] == "--print") {
            print = true;
        } else if (TakeOption(args, i, "--volume", hives.Volume, missing) ||
                   TakeOption(args, i, "--user", hives.User, missing)) {
            if (missing) return UsageError("walk", "option '" + args[i] + "' needs a value");
        } else if (TakeOption(args, i, "--hive", value, missing)) {
            if (missing) return UsageError("walk", "option '" + args[i] + "' needs a value");
            hives.Hives.push_back(value);
        } else if ((args[i] == "--registry" || args[i] == "--root") && i + 1 < args.size()) {
            (args[i] == "--registry" ? files : roots).push_back(args[i + 1]);
            ++i;
        } else if (args[i] == "--help" || args[i] == "-h") {
            std::puts(
                "usage: tavenquist-cli walk [--registry FILE.reg]... [--root KEY]... [--print]\n"
                "       tavenquist-cli walk (--volume DIR | --hive FILE=ROOT...) [--user "
                "NAME|SID]\n"
                "                           [--root KEY]... [--print]\n"
                "Reads every key and value below the roots and prints the counts. The\n"
                "default roots HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT and HKEY_USERS hold\n"
                "every key once (a walk never enters HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes,\n"
                "which HKEY_CLASSES_ROOT shows).\n"
                "--print lists what the registry holds below the roots instead, one line\n"
                "per key, K<TAB>key, and per value, V<TAB>key<TAB>name<TAB>type<TAB>data\n"
                "(type and data bytes in lower-case hex, the default value's name empty,\n"
                "keys and names with the TSV escapes \\\\ \\t \\r \\n).");
            return kExitOk;
        } else {
            return UsageError("walk", "unknown option '" + args[i] + "'");
        }
    }
    const bool hiveFiles = !hives.Volume.empty() || !hives.Hives.empty();
    // Hive files cannot be mixed with --registry files, and outside the Linux build they are
    // refused outright. The message names whichever of the two applies.
    if (hiveFiles && (!HiveFilesSupported() || !files.empty()))
        return UsageError("walk", HiveFilesSupported()
                                      ? "--volume and --hive cannot be combined with --registry"
                                      : "--volume and --hive are for the Linux build");
    // With no file or hive named, a live registry is needed, and a store that
    // CreateSystemRegistryStore cannot give ends the walk as a usage error.
    if (files.empty() && !hiveFiles && !platform::CreateSystemRegistryStore()) {
        std::fprintf(stderr, "%s\n", kNoLiveRegistry);
        return kExitUsage;
    }
    if (hiveFiles) {
        // The console and prepared scan exist only for this call. The mounted hives become the
        // default store that the walk below reads.
        TConsole console;
        TPreparedScan prepared;
        if (int status = PrepareHiveRegistry(hives, console, prepared); status != kExitOk)
            return status;
    }
    std::string error;
    std::vector<std::string> notes;
    // Notes are printed only when loading succeeded, since a failure returns first.
    if (!files.empty() && !LoadRegistryFiles(files, error, notes)) {
        std::fprintf(stderr, "tavenquist-cli: %s\n", error.c_str());
        return kExitUsage;
    }
    for (const std::string& note : notes)
        std::fprintf(stderr, "tavenquist-cli: %s\n", note.c_str());
    if (roots.empty()) roots = {"HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT", "HKEY_USERS"};
    if (print) {
        const std::shared_ptr<RegistryStore> store = DefaultRegistryStore();
        for (const std::string& root : roots) {
            // A root that cannot be walked ends the command with kExitFailure. Lines already
            // printed for earlier roots stay on stdout.
            if (!PrintRegistryTree(*store, root, stdout, error)) {
                std::fprintf(stderr, "tavenquist-cli: %s\n", error.c_str());
                return kExitFailure;
            }
        }
        return kExitOk;
    }

    uint64_t keys = 0;
    uint64_t values = 0;
    uint64_t dataBytes = 0;
    for (const std::string& root : roots) {
        // Each root gets a fresh crawler. Values are read with their data and integers as text, so
        // dataBytes adds up the data's size as the crawler hands it over.
        TRegCrawler crawler(0);
        crawler.SetOptions({.ReadValues = true, .ReadData = true, .IntegerAsText = true});
        crawler.OnKey = [&](int32_t, const std::string&) { ++keys; };
        crawler.OnValue = [&](int32_t, const std::string&, const std::string&,
                              const std::string& data) {
            ++values;
            dataBytes += data.size();
        };
        crawler.Crawl(root);
    }
    // The counts are cast to unsigned long long so they always match %llu, whatever type uint64_t
    // is on the platform.
    std::printf("keys %llu values %llu data bytes %llu\n", static_cast<unsigned long long>(keys),
                static_cast<unsigned long long>(values),
                static_cast<unsigned long long>(dataBytes));
    return kExitOk;
}

} // namespace tq::cli
