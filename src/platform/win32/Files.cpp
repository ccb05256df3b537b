/*
 * Windows implementations of the file calls, each a thin wrapper over Win32 with UTF-8 paths
 * widened for the wide APIs. Attributes are returned as the system reports them, while listing
 * applies the program's own MatchesMask to every long name. Removal, rename and read-only changes
 * follow Windows' own rules; a link is removed only after its reparse tag is checked. Temp and
 * executable folders come with a trailing backslash; WindowsFolder keeps one only on a drive root.
 */
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/System.h"
#include "platform/Utf.h"
#include "platform/win32/WinHandles.h"

namespace tq::platform {

namespace {

using win32::UniqueFileHandle;
using win32::UniqueFindHandle;

std::string WithBackslash(std::string folder) {
    // A folder already ending in a backslash, such as 'C:\', is kept as it is; an empty one stays
    // empty.
    if (!folder.empty() && folder.back() != '\\') folder.push_back('\\');
    return folder;
}

} // namespace

uint32_t FileAttributesOf(std::string_view path) {
    std::wstring wide = Widen(path);
    // A drive path of MAX_PATH characters or more is refused in its plain form unless the
    // system allows long paths: ask in the long form, which has no such limit.
    if (wide.size() >= MAX_PATH && wide.size() > 2 && wide[1] == L':' && wide[2] == L'\\')
        wide.insert(0, L"\\\\?\\");
    return ::GetFileAttributesW(wide.c_str()); // INVALID_FILE_ATTRIBUTES is ours too
}

bool ListDirectory(std::string_view folder, std::string_view mask,
                   const std::function<bool(const DirEntry&)>& visit) {
    // Every entry is fetched and the mask applied here: the system's own matching also
    // matches short 8.3 names ("*.htm" would find "page.html").
    const std::wstring pattern = Widen(WithBackslash(std::string(folder)) + "*");
    WIN32_FIND_DATAW data{};
    // FindExInfoBasic leaves out the short names, which are not used.
    UniqueFindHandle find(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                             FindExSearchNameMatch, nullptr, 0));
    if (!find) return false;
    do {
        const std::wstring_view wide = data.cFileName;
        if (wide == L"." || wide == L"..") continue;
        DirEntry e;
        e.name = Narrow(wide);
        if (!MatchesMask(e.name, mask)) continue;
        // Attributes pass through as the system gives them, reparse and hidden flags included.
        e.attributes = data.dwFileAttributes;
        // Folders keep size 0; files join the two 32-bit halves, e.g. high 1 and low 16 give
        // 4294967312.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            e.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        if (!visit(e)) break;
    } while (::FindNextFileW(find.Get(), &data));
    return true;
}

bool MakeDirectory(std::string_view path) {
    return ::CreateDirectoryW(Widen(path).c_str(), nullptr) != 0;
}

bool RemoveEmptyDirectory(std::string_view path) {
    return ::RemoveDirectoryW(Widen(path).c_str()) != 0;
}

bool RemoveFile(std::string_view path) {
    // DeleteFileW refuses read-only files, which the Linux build imitates.
    return ::DeleteFileW(Widen(path).c_str()) != 0;
}

bool RemoveLink(std::string_view path) {
    // Wildcards would make the lookup below find some other entry.
    if (path.find_first_of("*?") != std::string_view::npos) return false;
    const std::wstring wide = Widen(path);
    WIN32_FIND_DATAW data{};
    {
        // The handle is closed at once: only the entry's data is needed.
        UniqueFindHandle find(::FindFirstFileW(wide.c_str(), &data));
        if (!find) return false;
    }
    // dwReserved0 holds the reparse tag only when the reparse flag is set, so the flag is checked
    // first.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    // Only links: other reparse points (deduplicated or cloud files) are real data.
    if (data.dwReserved0 != IO_REPARSE_TAG_MOUNT_POINT &&
        data.dwReserved0 != IO_REPARSE_TAG_SYMLINK)
        return false;
    // Removing a directory link removes the link, never the folder it leads to.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return ::RemoveDirectoryW(wide.c_str()) != 0;
    return ::DeleteFileW(wide.c_str()) != 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
    // An existing destination file is replaced.
    return ::MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool SetReadOnly(std::string_view path, bool readOnly) {
    const std::wstring wide = Widen(path);
    DWORD attr = ::GetFileAttributesW(wide.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return false;
    attr = readOnly ? (attr | FILE_ATTRIBUTE_READONLY) : (attr & ~DWORD(FILE_ATTRIBUTE_READONLY));
    // Directory and reparse flags cannot be set this way, so they are dropped before writing back.
    attr &= ~DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    // FILE_ATTRIBUTE_NORMAL means no attributes and is valid only alone; e.g. a file whose only
    // flag was read-only, cleared to 0, is written as NORMAL.
    if (attr == 0) attr = FILE_ATTRIBUTE_NORMAL;
    return ::SetFileAttributesW(wide.c_str(), attr) != 0;
}

bool ReadWholeFile(std::string_view path, std::string& bytes) {
    // Other processes may go on writing, or even delete, the file while it is read.
    UniqueFileHandle file(::CreateFileW(Widen(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    std::string data;
    LARGE_INTEGER size{};
    // The size only reserves room; reading goes on until ReadFile returns 0 bytes.
    if (::GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0)
        data.reserve(static_cast<size_t>(size.QuadPart));
    char buffer[65536];
    while (true) {
        DWORD read = 0;
        if (!::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr)) return false;
        if (read == 0) break;
        data.append(buffer, read);
    }
    bytes = std::move(data);
    return true;
}

bool WriteWholeFile(std::string_view path, std::string_view bytes) {
    // OPEN_ALWAYS and a cut at the end rather than CREATE_ALWAYS, which refuses to replace
    // a hidden file.
    UniqueFileHandle file(::CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // Chunks of at most 1 GiB fit WriteFile's 32-bit count.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file.Get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    // Cuts off what an older, longer file had beyond the new data; with no bytes, an existing file
    // becomes empty.
    return ::SetEndOfFile(file.Get()) != 0;
}

std::string WindowsFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT n = ::GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    // Falls back to C:\Windows when the call fails or the path would not fit.
    if (n == 0 || n > MAX_PATH) return "C:\\Windows";
    std::string folder = Narrow(std::wstring_view(buffer, n));
    // Trailing backslashes go except on a drive root: 'C:\Windows\' gives 'C:\Windows', but 'C:\'
    // stays.
    while (folder.size() > 3 && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

std::string TempFolder() {
    wchar_t buffer[MAX_PATH + 2] = {};
    const DWORD n = ::GetTempPathW(MAX_PATH + 2, buffer);
    // An n above the buffer is the size needed, so a temp path too long for it gives an empty
    // answer.
    if (n == 0 || n > MAX_PATH + 1) return {};
    return WithBackslash(Narrow(std::wstring_view(buffer, n)));
}

std::string ExecutableFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    while (true) {
        const DWORD n =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        // GetModuleFileNameW returns the buffer size when it truncates, so only an n below it is a
        // whole path.
        if (n < buffer.size()) {
            std::string path = Narrow(std::wstring_view(buffer.data(), n));
            const size_t slash = path.find_last_of("\\/");
            // Keeps the trailing separator: 'C:\Apps\tool.exe' gives 'C:\Apps\'.
            return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        }
        buffer.resize(buffer.size() * 2); // truncated: try a bigger buffer
    }
}

} // namespace tq::platform
