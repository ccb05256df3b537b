#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <vector>

#include "platform/System.h"
#include "platform/Utf.h"
#include "platform/win32/WinHandles.h"

namespace tq::platform {

namespace {

using win32::UniqueKernelHandle;

// Starts program (a full path, so no search order decides which file runs) with the
// quoted program name as argument zero and the caller's argument text after it.
UniqueKernelHandle StartProcess(std::string_view program, std::string_view arguments) {
    const std::wstring app = Widen(program);
    std::wstring line = L"\"" + app + L"\"";
    if (!arguments.empty()) line += L" " + Widen(arguments);
    std::vector<wchar_t> mutableLine(line.begin(), line.end());
    mutableLine.push_back(L'\0');
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(app.c_str(), mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &si, &pi))
        return UniqueKernelHandle();
    UniqueKernelHandle thread(pi.hThread);
    return UniqueKernelHandle(pi.hProcess);
}

}  // namespace

bool ShellOpen(std::string_view target) {
    if (target.empty()) return false;
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
        nullptr, L"open", Widen(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

bool RunProgram(std::string_view program, std::string_view arguments) {
    return static_cast<bool>(StartProcess(program, arguments));
}

int RunProgramAndWait(std::string_view program, std::string_view arguments) {
    UniqueKernelHandle process = StartProcess(program, arguments);
    if (!process) return -1;
    if (::WaitForSingleObject(process.Get(), INFINITE) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    if (!::GetExitCodeProcess(process.Get(), &code)) return -1;
    return static_cast<int>(code);
}

std::string ProgramForExtension(std::string_view extension) {
    if (extension.empty()) return {};
    const std::wstring ext = Widen(extension);
    DWORD size = 0;
    if (::AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE, ext.c_str(), L"open",
                            nullptr, &size) != S_FALSE ||
        size == 0)
        return {};
    std::vector<wchar_t> buffer(size);
    if (::AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE, ext.c_str(), L"open",
                            buffer.data(), &size) != S_OK)
        return {};
    return Narrow(buffer.data());
}

}  // namespace tq::platform
