#include "gui/wnd/Dialogs.h"

#include <commdlg.h>

#include <vector>

#include "platform/Utf.h"

namespace tq::gui {

int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT style) {
    return ::MessageBoxW(owner, platform::Widen(text).c_str(), platform::Widen(caption).c_str(),
                         style);
}

void ShowInfo(HWND owner, std::string_view caption, std::string_view text) {
    ShowMessageBox(owner, text, caption, MB_OK | MB_ICONINFORMATION);
}

std::optional<std::string> AskTextFileName(HWND owner, std::string_view filterDescription,
                                           std::string_view folder) {
    // "<description>\0*.txt\0\0"
    std::wstring filter = platform::Widen(filterDescription);
    filter += L" (*.txt)";
    filter.push_back(L'\0');
    filter += L"*.txt";
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    const std::wstring initialDir = platform::Widen(folder);
    std::vector<wchar_t> name(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrInitialDir = initialDir.c_str();
    ofn.lpstrDefExt = L"txt";
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!::GetSaveFileNameW(&ofn)) return std::nullopt;
    std::string chosen = platform::Narrow(name.data());
    if (chosen.empty()) return std::nullopt;
    const size_t slash = chosen.find_last_of("\\/");
    const size_t dot = chosen.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) chosen += ".txt";
    return chosen;
}

} // namespace tq::gui
