/*
 * Windows answers about the process environment, the DLL search, error dialogs, the command line
 * and the user's SID. Text goes in and out as UTF-8, widened for the wide Win32 calls and narrowed
 * back. Each buffered call grows its buffer to the size the system reports and asks again.
 */
#include <windows.h>
#include <sddl.h>
#include <shellapi.h>

#include <vector>

#include "platform/System.h"
#include "platform/UniqueHandle.h"
#include "platform/Utf.h"
#include "platform/win32/WinHandles.h"

namespace tq::platform {

namespace {
// Lets UniqueHandle free the array that CommandLineToArgvW allocates, which must be released with
// LocalFree.
struct LocalFreeCloser {
    static LPWSTR* Invalid() { return nullptr; }
    static void Close(LPWSTR* p) { ::LocalFree(p); }
};
} // namespace

std::string ExpandEnvironment(std::string_view text) {
    const std::wstring source = Widen(text);
    // Starts with room for the text plus 256 characters, so most expansions need only one call.
    std::vector<wchar_t> buffer(source.size() + 256);
    while (true) {
        const DWORD n = ::ExpandEnvironmentStringsW(source.c_str(), buffer.data(),
                                                    static_cast<DWORD>(buffer.size()));
        // On failure the text is returned unexpanded.
        if (n == 0) return std::string(text);
        // n counts the NUL; if it exceeds the buffer it is the size needed, e.g. a 300-character
        // result in a 280 buffer returns 301, the buffer grows to 301 and the call is repeated.
        if (n <= buffer.size())
            return Narrow(std::wstring_view(buffer.data(), n - 1)); // n counts the NUL
        buffer.resize(n);
    }
}

std::string GetEnvironmentVariableText(std::string_view name) {
    const std::wstring wide = Widen(name);
    std::vector<wchar_t> buffer(256);
    while (true) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD n = ::GetEnvironmentVariableW(wide.c_str(), buffer.data(),
                                                  static_cast<DWORD>(buffer.size()));
        // 0 means unset, or set to an empty value; both give an empty string.
        if (n == 0) return {};
        // When it fits, n excludes the NUL; when the buffer is too small, n is the size needed, so
        // n equal to the buffer size also means retry.
        if (n < buffer.size()) return Narrow(std::wstring_view(buffer.data(), n));
        buffer.resize(n); // n is the size needed, NUL included
    }
}

// Affects only libraries loaded after it, which then come from System32 alone.
void LoadDllsFromSystemOnly() {
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Also takes the current folder out of the search of older calls that ignore the above.
    ::SetDllDirectoryW(L"");
}

void SetCriticalErrorDialogs(bool enabled) {
    // These flags suppress the system's message boxes for critical errors and unopenable files,
    // such as an empty drive; other mode bits are kept.
    const UINT quiet = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
    const UINT mode = ::GetErrorMode();
    ::SetErrorMode(enabled ? (mode & ~quiet) : (mode | quiet));
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    // argv holds the arguments in the ANSI code page; the wide command line has them all.
    int count = 0;
    UniqueHandle<LPWSTR*, LocalFreeCloser> args(::CommandLineToArgvW(::GetCommandLineW(), &count));
    // If the wide command line cannot be parsed, the ANSI arguments are used as given.
    if (!args) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i)
        result.push_back(Narrow(args.Get()[i]));
    return result;
}

std::string CurrentUserSid() {
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
    win32::UniqueKernelHandle token(raw);
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<BYTE> buffer(size);
    if (!::GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) return {};
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    LPWSTR text = nullptr;
    // The text comes from LocalAlloc and is freed right after it is copied.
    if (!::ConvertSidToStringSidW(user->User.Sid, &text)) return {};
    std::string sid = Narrow(text);
    ::LocalFree(text);
    return sid;
}

} // namespace tq::platform
