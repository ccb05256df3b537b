/*
 * Starts other programs and asks the shell which program opens a file type. Programs given as full
 * paths are started directly with CreateProcessW through StartProcess, either left running or
 * awaited for their exit code. Anything that may need the shell, such as a document, an address or
 * a program that asks for administrator rights, goes through ShellExecuteW or ShellExecuteExW
 * instead. Failures come back as false, -1 or an empty string, and only RunElevatableAndWait also
 * explains them in words.
 */
#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <objbase.h>

#include <string>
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
    // The quotes keep a program path with spaces as one argument zero; the caller's text is
    // appended unchanged. Example: C:\A B\x.exe with -q gives "C:\A B\x.exe" -q.
    std::wstring line = L"\"" + app + L"\"";
    if (!arguments.empty()) line += L" " + Widen(arguments);
    // CreateProcessW may write into its command-line buffer, so it gets a writable,
    // zero-terminated copy instead of line.c_str().
    std::vector<wchar_t> mutableLine(line.begin(), line.end());
    mutableLine.push_back(L'\0');
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    // Without handle inheritance, a new environment or a working folder, the child gets the
    // caller's environment and current folder.
    if (!::CreateProcessW(app.c_str(), mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &si, &pi))
        return UniqueKernelHandle();
    // The thread handle is not needed. Wrapping it closes it on return, so only the process handle
    // reaches the caller.
    UniqueKernelHandle thread(pi.hThread);
    return UniqueKernelHandle(pi.hProcess);
}

} // namespace

bool ShellOpen(std::string_view target) {
    if (target.empty()) return false;
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", Widen(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW returns a value above 32 on success and an error code of 32 or below on
    // failure.
    return result > 32;
}

bool RunProgram(std::string_view program, std::string_view arguments) {
    // The process handle is closed at once, so true only means the process was started.
    return static_cast<bool>(StartProcess(program, arguments));
}

int RunProgramAndWait(std::string_view program, std::string_view arguments) {
    UniqueKernelHandle process = StartProcess(program, arguments);
    if (!process) return -1;
    // There is no time limit. Failing to wait or to read the code gives -1, as does a child whose
    // exit code is 0xFFFFFFFF once cast.
    if (::WaitForSingleObject(process.Get(), INFINITE) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    if (!::GetExitCodeProcess(process.Get(), &code)) return -1;
    return static_cast<int>(code);
}

int RunElevatableAndWait(std::string_view program, std::string_view arguments, std::string& error,
                         std::uintptr_t ownerWindow) {
    error.clear();
    const std::wstring file = Widen(program);
    const std::wstring parameters = Widen(arguments);
    // The shell may hand the start to COM; it wants the thread initialised for that.
    const HRESULT com =
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOCLOSEPROCESS puts the process handle into info.hProcess. NOASYNC makes the call finish its
    // work before returning, which matters because COM is uninitialised right after it.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
    info.hwnd = reinterpret_cast<HWND>(ownerWindow);
    info.lpVerb = nullptr; // the default verb: elevation exactly when the program asks for it
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    const BOOL started = ::ShellExecuteExW(&info);
    // The error is read straight away, before CoUninitialize can replace it.
    const DWORD lastError = ::GetLastError();
    // The uninitialise only balances a successful initialise. RPC_E_CHANGED_MODE leaves the
    // thread's existing apartment alone.
    if (SUCCEEDED(com)) ::CoUninitialize();
    if (!started) {
        // ERROR_CANCELLED is what Windows reports when the user declines the elevation prompt.
        // Every other code is shown as a number.
        error = lastError == ERROR_CANCELLED
                    ? "the request for administrator rights was declined"
                    : "it could not be started (error " + std::to_string(lastError) + ")";
        return -1;
    }
    // The shell may carry out the request without a new process of its own, which leaves hProcess
    // null.
    if (!info.hProcess) {
        error = "it was started without a process to wait for";
        return -1;
    }
    // From here the handle is owned, so it is closed on every return.
    UniqueKernelHandle process(info.hProcess);
    DWORD code = 0;
    if (::WaitForSingleObject(process.Get(), INFINITE) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(process.Get(), &code)) {
        error = "its end could not be awaited";
        return -1;
    }
    return static_cast<int>(code);
}

std::string ProgramForExtension(std::string_view extension) {
    if (extension.empty()) return {};
    const std::wstring ext = Widen(extension);
    DWORD size = 0;
    // The call with no buffer asks only for the length, terminator included, and S_FALSE is its
    // success answer. IGNOREUNKNOWN makes an unregistered extension fail instead of naming the
    // fallback handler.
    if (::AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE, ext.c_str(), L"open",
                            nullptr, &size) != S_FALSE ||
        size == 0)
        return {};
    std::vector<wchar_t> buffer(size);
    if (::AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE, ext.c_str(), L"open",
                            buffer.data(), &size) != S_OK)
        return {};
    // The buffer holds a zero-terminated path, and Narrow reads it up to that zero.
    return Narrow(buffer.data());
}

} // namespace tq::platform
