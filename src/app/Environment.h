#pragma once
// Layer app: what both front ends share (settings, languages, lists, the scan controller).
// Uses every layer below it: platform, registry, files, scan, backup.
//
// The program's folders and files, filled once at start-up. Everything lives beside the
// executable: "Backups" (one folder per backup), "Languages" (the .lng files) and "Data"
// (Settings.dat, FileCache.dat, the ignore lists). Every folder path ends in a backslash,
// so that a file name can be appended directly.

#include <string>
#include <string_view>

namespace tq {

struct TEnvironment {
    std::string ProgramDir;    // the program folder
    std::string BackupsDir;    // ProgramDir + "Backups\"
    std::string DataDir;       // ProgramDir + "Data\"
    std::string LanguagesDir;  // ProgramDir + "Languages\"
    std::string FileCacheFile; // DataDir + "FileCache.dat"
    std::string SettingsFile;  // DataDir + "Settings.dat"
    // Name, without folder, of the language file loaded last (set by the language loader).
    std::string LanguageFile;
};

// Fills env for programFolder (the executable's folder when empty) and creates "Backups",
// "Languages" and "Data" under it, in this order, where they are missing. False, with
// errorText naming the folder, when one of them cannot be created: the program cannot
// start without them.
bool InitEnvironment(TEnvironment& env, std::string& errorText,
                     std::string_view programFolder = {});

} // namespace tq
