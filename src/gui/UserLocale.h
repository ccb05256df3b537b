#pragma once
// The user's language as the system names it, for choosing a language file, and dates as
// the user's locale writes them.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace tq::gui {

// The default user locale's language in its own tongue ("Deutsch", "suomi"), then in
// English ("German", "Finnish"). A language file is named after the first word of its own
// language name, so these are names a file can carry; the locale's full display name
// ("Deutsch (Deutschland)") never is.
std::vector<std::string> UserLanguageNames();

// A date and time stored as "DD.MM.YYYY HH:NN:SS" (a backup's Index.dat), written as the
// locale writes a short date and a time without seconds ("12/15/2026 5:35 AM" in en-US,
// "15.12.2026 05:35" in de-DE). Text that is no such date comes back unchanged.
std::string LocaleDateTimeText(std::string_view stored,
                               const wchar_t* locale = LOCALE_NAME_USER_DEFAULT);

} // namespace tq::gui
