#pragma once
// Scan section 8: font registrations whose font file is found neither in the Fonts folder
// (nor, under Wine, in Wine's own fonts folder) nor at the path given, with or without the
// usual font file extensions.

#include <string>

#include "platform/RegistryTypes.h"

namespace tq {

class TSectionContext;

// Where font files are looked for, each folder with a trailing backslash: the Windows
// folder's Fonts folder and, under Wine, the fonts folder of Wine's data folder (empty
// elsewhere), which is searched for bare file names only.
struct TFontFolders {
    std::string Windows;
    std::string WineData;
};

void CheckFonts(TSectionContext& scanner);
// Examines the values of one font key.
void CheckFontKey(TSectionContext& scanner, RegKey root, const std::string& keyPath,
                  const TFontFolders& folders);
// Whether a registration's font file exists: file is the registered path or name, name the
// value's name (some registrations are named after their file).
bool FontFileFound(const TFontFolders& folders, const std::string& file, const std::string& name);
// Under Wine (folders.WineData set): a bitmap font registered by bare file name for the
// whole machine. Wine's font set-up writes the bitmap fonts of the prefix's code pages there
// so, again whenever the code pages or the screen's DPI change, among them names Wine ships
// no file for (MS Serif, serife.fon). Such a registration is Wine's, not a program's
// leftover, and is not reported when its file is missing.
bool IsWineBitmapFont(const TFontFolders& folders, RegKey root, const std::string& file);

} // namespace tq
