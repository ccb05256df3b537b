#pragma once
// Which language file to load and which the Language menu offers. Language files are INI
// files in the Languages folder; "English.lng" is the fallback that must always be there.
// The file in use is remembered in Settings.dat (section "Language", key "File").

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/Environment.h"

namespace tq {

class TFileTools;

inline constexpr std::string_view kEnglishLanguageFile = "English.lng";

struct TLanguageFileChoice {
    std::string Path;
    // False when not even English.lng exists (Path names it anyway).
    bool Found = false;
};

// The file remembered in Settings.dat when it still exists; else the first of
// localeLanguageNames (the user's language as the system names it, most specific first)
// for which "<name>.lng" exists; else English.lng.
TLanguageFileChoice FindLanguageFile(const TEnvironment& env,
                                     std::span<const std::string> localeLanguageNames);

// The first word of a locale's language name, as a language file is named after the first
// word of its own Header/Language value ("Deutsch (Deutschland)" -> "Deutsch").
std::string LanguageFileStem(std::string_view languageName);

struct TLanguageMenuItem {
    std::string Caption;  // Header/Language, " - " and Header/Language2 (English: alone)
    std::string FileName; // the file the item was built from, without folder
    bool Checked = false; // the file in use
};

// One item per file of the Languages folder (at most 101 examined) that has a
// Header/Language value, in the order the folder lists them.
std::vector<TLanguageMenuItem> LanguageMenuItems(TFileTools& tools, const TEnvironment& env);

// True when the file reads as a language file: it has a Header/Language value. errorText
// says what is wrong otherwise.
bool CheckLanguageFile(TFileTools& tools, std::string_view path, std::string& errorText);

// Records the file in use: Settings.dat Language/File and env.LanguageFile.
void RememberLanguageFile(TEnvironment& env, std::string_view fileName);

} // namespace tq
