/*
 * Thin wrappers over the system's message box, save dialog and Documents folder query. They take
 * and return UTF-8, widening arguments for the W functions and narrowing their results.
 */
#include "gui/wnd/Dialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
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
                                           std::string_view folder, std::string_view suggested) {
    // "<description>\0*.txt\0\0"
    std::wstring filter = platform::Widen(filterDescription);
    filter += L" (*.txt)";
    // The filter is a pair of NUL-terminated strings closed by an extra NUL. The explicit pushes
    // put NULs inside the wstring, and c_str keeps them.
    filter.push_back(L'\0');
    filter += L"*.txt";
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    const std::wstring initialDir = platform::Widen(folder);
    // 32768 wide characters covers the longest extended path. The suggestion is copied in with at
    // least one terminating NUL left at the end.
    std::vector<wchar_t> name(32768, L'\0');
    const std::wstring suggestion = platform::Widen(suggested);
    std::copy_n(suggestion.begin(), std::min(suggestion.size(), name.size() - 1), name.begin());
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
    // A dot counts as an extension only after the last separator. "C:\a.b\report" gets ".txt"
    // appended, while "report.csv" keeps its name.
    const size_t slash = chosen.find_last_of("\\/");
    const size_t dot = chosen.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) chosen += ".txt";
    return chosen;
}

std::string DocumentsFolder() {
    wchar_t path[MAX_PATH] = {};
    // Returns an empty string when the folder cannot be determined.
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return platform::Narrow(path);
}

} // namespace tq::gui
