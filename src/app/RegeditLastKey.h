#pragma once
// The registry editor opens at the key its "LastKey" setting names (in HKEY_CURRENT_USER,
// key Software\Microsoft\Windows\CurrentVersion\Applets\Regedit). Each editor reads its own
// form of that path: Windows 10 and 11 put "Computer\" before the root key's name, older
// Windows "My Computer\", and Wine's editor reads the root key's name first.

#include <string>
#include <string_view>

namespace tq {

enum class TRegeditKind { Wine, BeforeWindows10, Windows10 };

// The editor of the system this program runs on.
TRegeditKind InstalledRegeditKind();

// LastKey for a full key path ("HKEY_CURRENT_USER\Software\Vendor").
std::string RegeditLastKey(std::string_view key, TRegeditKind kind);

} // namespace tq
