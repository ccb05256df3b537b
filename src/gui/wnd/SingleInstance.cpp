/*
 * Keeps one running copy per program folder. A named mutex built from a hash of the folder tells
 * whether another process already holds the folder. A window property holding the same hash marks
 * the main window, so a later start can find it with EnumWindows and bring it to the front.
 */
#include "gui/wnd/SingleInstance.h"

#include <string>

#include "platform/CaseFold.h"
#include "platform/Utf.h"

namespace tq::gui {

namespace {

constexpr const wchar_t* kInstanceProperty = L"TavenquistProgramFolder";

// FNV-1a of the folder as the file system compares it; never 0 (a missing property reads 0).
std::uintptr_t FolderKey(std::string_view programDir) {
    std::string folder = FoldCase(programDir);
    // Trailing separators are dropped so that "C:\App\" and "c:\app" give one key.
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    std::uint32_t hash = 2166136261u;
    for (const char c : folder) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    // A key of 0 would match every window that lacks the property, so it becomes 1.
    return hash == 0 ? 1 : hash;
}

struct TSearch {
    const wchar_t* ClassName;
    std::uintptr_t Key;
    HWND Found;
};

BOOL CALLBACK FindMarked(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<TSearch*>(data);
    wchar_t name[128] = {};
    ::GetClassNameW(window, name, 128);
    if (std::wstring_view(name) != search.ClassName) return TRUE;
    if (reinterpret_cast<std::uintptr_t>(::GetPropW(window, kInstanceProperty)) != search.Key)
        return TRUE;
    search.Found = window;
    // Returning FALSE ends the enumeration at the first match.
    return FALSE;
}

} // namespace

TSingleInstance::TSingleInstance(std::string_view programDir) : key_(FolderKey(programDir)) {
    // Mutex names allow no backslash: the folder goes in as its key.
    const std::wstring name = L"Local\\Tavenquist-" + std::to_wstring(key_);
    mutex_ = UniqueMutex(::CreateMutexW(nullptr, FALSE, name.c_str()));
    // When the mutex cannot be created, this copy counts as first and runs. ERROR_ALREADY_EXISTS
    // means another process created the name.
    first_ = !mutex_ || ::GetLastError() != ERROR_ALREADY_EXISTS;
}

void TSingleInstance::Mark(HWND window) const {
    ::SetPropW(window, kInstanceProperty, reinterpret_cast<HANDLE>(key_));
}

bool TSingleInstance::ActivateFirst(const wchar_t* className) const {
    TSearch search{className, key_, nullptr};
    ::EnumWindows(&FindMarked, reinterpret_cast<LPARAM>(&search));
    if (!search.Found) return false;
    if (::IsIconic(search.Found)) ::ShowWindow(search.Found, SW_RESTORE);
    ::SetForegroundWindow(search.Found);
    return true;
}

} // namespace tq::gui
