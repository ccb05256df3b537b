#pragma once
// The user's language as the system names it, for choosing a language file.

#include <string>
#include <vector>

namespace tq::gui {

// The default user locale's language in its own tongue ("Deutsch", "suomi"), then in
// English ("German", "Finnish"). A language file is named after the first word of its own
// language name, so these are names a file can carry; the locale's full display name
// ("Deutsch (Deutschland)") never is.
std::vector<std::string> UserLanguageNames();

} // namespace tq::gui
