#pragma once
// The captions a language file gives the two windows' controls and menu items, by name:
// "MainForm.FixBtn", "BackupForm.CloseBtn", "MainForm.Column0" (the result list's first
// column) ... including the captions derived from others (the popup items, the backup
// window's own caption). A window applies the names it has a control for.

#include <map>
#include <string>
#include <string_view>

namespace tq {

class TFileTools;

inline constexpr std::string_view kMainFormName = "MainForm";
inline constexpr std::string_view kBackupFormName = "BackupForm";

using TWindowCaptions = std::map<std::string, std::string, std::less<>>;

// mainCaption is the main window's own caption (the product name), which the backup
// window's caption starts with.
TWindowCaptions ReadWindowCaptions(TFileTools& tools, std::string_view languageFile,
                                   std::string_view mainCaption);

// "<form>.<control>"
std::string CaptionName(std::string_view form, std::string_view control);

} // namespace tq
