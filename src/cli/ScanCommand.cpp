// tavenquist-cli scan: the Start button on the console.

#include <cstdio>
#include <string>
#include <unordered_set>

#include "app/CleanerLanguage.h"
#include "app/Environment.h"
#include "app/IgnoreList.h"
#include "app/Language.h"
#include "cli/CliCommands.h"
#include "cli/CliRegistry.h"
#include "cli/Console.h"
#include "cli/RowFormat.h"
#include "cli/ScanArguments.h"
#include "cli/ScanRunner.h"
#include "files/CaseFold.h"
#include "files/FileTools.h"
#include "files/IniFile.h"
#include "files/TextFunctions.h"
#include "platform/DriveMap.h"
#include "platform/System.h"
#include "registry/FastRegistry.h"

namespace tq::cli {

namespace {

bool IsReadableFile(const std::string& path) {
    uint32_t attributes = platform::FileAttributesOf(path);
    return attributes != platform::kInvalidAttributes && !(attributes & platform::kAttrDirectory);
}

// The language file the program uses: the one named in Settings.dat when it is there,
// else English.lng, the fallback every installation has.
std::string DefaultLanguageFile(const TEnvironment& env) {
    std::string chosen = ReadIniString(env.SettingsFile, "Language", "File");
    if (!chosen.empty() && chosen.find_first_of("\\/:") == std::string::npos &&
        IsReadableFile(env.LanguagesDir + chosen))
        return env.LanguagesDir + chosen;
    return env.LanguagesDir + "English.lng";
}

// Rows equal in every shown text (ignoring case) are printed once, as the result list
// keeps them once: sections 2 and 4 both find what lies in the current user's hive.
class TRowFilter {
public:
    bool IsNew(const TNewItem& item) {
        std::string key =
            item.DisplayKey + "|||" + item.Entry + "|" + item.Problem + "|" + item.Key;
        for (char& c : key)
            c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
        return seen_.insert(std::move(key)).second;
    }

private:
    std::unordered_set<std::string> seen_;
};

} // namespace

int RunScanCommand(const TCommandArgs& args) {
    TScanCommandLine commandLine;
    std::string error;
    if (!ParseScanArguments(args, commandLine, error)) return UsageError("scan", error);
    if (commandLine.Help) {
        std::fputs(kScanUsage, stdout);
        return kExitOk;
    }
    TConsole console;

    // Everything read from files is read before --drive changes what drive letters mean.
    TEnvironment env;
    if (!InitEnvironment(env, error)) {
        console.Message("tavenquist-cli: " + error);
        return kExitFailure;
    }
    const std::string languageFile = commandLine.LanguageFile.empty()
                                         ? DefaultLanguageFile(env)
                                         : CommandLinePath(commandLine.LanguageFile);
    if (!IsReadableFile(languageFile)) {
        console.Message(
            "tavenquist-cli: language file not found: " +
            (commandLine.LanguageFile.empty() ? languageFile : commandLine.LanguageFile));
        return kExitUsage;
    }
    TFileTools tools;
    TLanguage language;
    ReadLanguageTexts(tools, languageFile, language);
    const std::string keysLabel = tools.ReadLanguageString(languageFile, "Cleaner status", "1");
    const std::string valuesLabel = tools.ReadLanguageString(languageFile, "Cleaner status", "2");
    const std::string rowsLabel = tools.ReadLanguageString(languageFile, "Cleaner status", "3");

    if (!commandLine.RegistryFiles.empty() &&
        !LoadRegistryFiles(commandLine.RegistryFiles, error)) {
        console.Message("tavenquist-cli: " + error);
        return kExitUsage;
    }
    const std::vector<std::string> ignoreList = LoadIgnoreList(env.DataDir);

    TScanRequest request;
    request.Sections = SectionsToRun(commandLine);
    for (const std::string& root : commandLine.Roots) {
        TFastRegistry registry;
        if (!registry.OpenKeyReadOnly(root)) {
            console.Message("tavenquist-cli: registry key not found: " + root);
            return kExitUsage;
        }
        request.Roots.push_back(registry.FullPath()); // the root's long name, as shown
    }
    request.Options.IgnoreList = &ignoreList;
    request.Language = MakeCleanerLanguage(language);

    for (const platform::DriveMapping& drive : commandLine.Drives)
        platform::MapDrive(drive.letter, drive.hostFolder, drive.type);

    TRowFilter filter;
    uint64_t printed = 0;
    TScanRunner runner;
    runner.OnRow = [&](const TNewItem& item) {
        if (!filter.IsNew(item)) return;
        ++printed;
        console.WriteRow(FormatRow(item, commandLine.Format));
    };
    runner.OnProgress = [&](const TScanTotals& totals) {
        console.ShowProgress(keysLabel + " " + std::to_string(totals.Keys) + "  " + valuesLabel +
                             " " + std::to_string(totals.Values) + "  " + rowsLabel + " " +
                             std::to_string(printed));
    };
    const TScanTotals totals = runner.Run(request);
    console.Flush();
    if (console.StderrIsTerminal()) {
        console.Message(FormatPlaceholders(language.ScanSummary,
                                           std::to_string(totals.ElapsedMs / 1000),
                                           std::to_string(printed)));
    }
    return kExitOk;
}

} // namespace tq::cli
