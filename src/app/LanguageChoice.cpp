/*
 * Chooses, lists, checks and remembers the language file. FindLanguageFile tries the choice
 * remembered in the settings, then the locale's language names, then the English file.
 * LanguageMenuItems builds the menu from the files in the Languages folder. CheckLanguageFile
 * tests a new choice, and RememberLanguageFile stores it as a bare file name, which is joined to
 * LanguagesDir on the next lookup.
 */
#include "app/LanguageChoice.h"

#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "files/FileTools.h"
#include "files/IniFile.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"

namespace tq {

namespace {

// The menu takes at most this many files from the folder listing; any later ones are dropped.
constexpr size_t kMostLanguageFiles = 101;

} // namespace

// "  English United States" trims to "English United States" and is cut at the blank after seven
// letters, giving "English".
std::string LanguageFileStem(std::string_view languageName) {
    const std::string name = Trim(languageName);
    const size_t blank = name.find_first_of(" \t");
    return blank == std::string::npos ? name : name.substr(0, blank);
}

TLanguageFileChoice FindLanguageFile(const TEnvironment& env,
                                     std::span<const std::string> localeLanguageNames) {
    if (SafeFileExists(env.SettingsFile)) {
        const std::string remembered = ReadIniString(env.SettingsFile, "Language", "File");
        // The remembered value is a file name relative to LanguagesDir. One that names a file
        // which no longer exists falls through to the locale names.
        if (!remembered.empty() && SafeFileExists(env.LanguagesDir + remembered))
            return {env.LanguagesDir + remembered, true};
    }
    for (const std::string& name : localeLanguageNames) {
        const std::string stem = LanguageFileStem(name);
        if (stem.empty()) continue;
        const std::string path = env.LanguagesDir + stem + ".lng";
        if (SafeFileExists(path)) return {path, true};
    }
    const std::string english = env.LanguagesDir + std::string(kEnglishLanguageFile);
    // The English path is returned even when the file does not exist, and this is the only case
    // where found is false.
    return {english, SafeFileExists(english)};
}

std::vector<TLanguageMenuItem> LanguageMenuItems(TFileTools& tools, const TEnvironment& env) {
    std::vector<TLanguageMenuItem> items;
    std::vector<std::string> files =
        FindFiles(StripTrailingBackslash(env.LanguagesDir), false, false);
    if (files.size() > kMostLanguageFiles) files.resize(kMostLanguageFiles);
    for (const std::string& file : files) {
        const std::string path = env.LanguagesDir + file;
        const std::string language = tools.ReadLanguageString(path, "Header", "Language");
        // A file without a Language value in [Header] is left out; CheckLanguageFile applies the
        // same test.
        if (language.empty()) continue;
        TLanguageMenuItem item;
        item.Caption = language;
        // "Deutsch" with Language2 "German" becomes "Deutsch - German"; English gets no suffix.
        if (!TextEquals(language, "English"))
            item.Caption += " - " + tools.ReadLanguageString(path, "Header", "Language2");
        item.Caption = Trim(item.Caption);
        item.FileName = file;
        item.Checked = TextEquals(file, env.LanguageFile);
        items.push_back(std::move(item));
    }
    return items;
}

bool CheckLanguageFile(TFileTools& tools, std::string_view path, std::string& errorText) {
    errorText.clear();
    if (!SafeFileExists(path)) {
        errorText = "The language file \"" + std::string(path) + "\" does not exist.";
        return false;
    }
    if (tools.ReadLanguageString(path, "Header", "Language").empty()) {
        errorText = "\"" + std::string(path) +
                    "\" is not a language file: it has no Language= line in its [Header] "
                    "section. The current language stays.";
        return false;
    }
    return true;
}

void RememberLanguageFile(TEnvironment& env, std::string_view fileName) {
    // Only the file name is stored, which matches the lookup in FindLanguageFile and the Checked
    // test in LanguageMenuItems.
    WriteIniString(env.SettingsFile, "Language", "File", fileName);
    env.LanguageFile = std::string(fileName);
}

} // namespace tq
