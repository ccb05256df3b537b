#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/CaseFold.h"
#include "platform/DriveMap.h"
#include "platform/posix/PosixDrives.h"

namespace tq::platform {

namespace {

struct DriveMapState {
    std::mutex mutex;
    std::array<std::optional<DriveMapping>, 26> drives;
    std::string windowsFolder;

    DriveMapState() { Reset(); }
    void Reset() {
        for (auto& d : drives)
            d.reset();
        drives['Z' - 'A'] = DriveMapping{'Z', "/", DriveType::Fixed};
        windowsFolder = "C:\\Windows";
    }
};

DriveMapState& State() {
    static DriveMapState state;
    return state;
}

int LetterIndex(char letter) {
    const unsigned char c = FoldAscii(static_cast<unsigned char>(letter));
    return (c >= 'A' && c <= 'Z') ? c - 'A' : -1;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Appends the components of a Windows path to a host path, joined by "/": empty ones and
// "." left out, ".." taking the last one off again but never the first floor characters
// (the drive's folder: Windows never climbs above a drive's root when it makes a path
// absolute). Asked for every file the scan looks at, so no list of parts is built.
void AppendComponents(std::string& host, size_t floor, std::string_view rest) {
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && IsSeparator(rest[i]))
            ++i;
        const size_t start = i;
        while (i < rest.size() && !IsSeparator(rest[i]))
            ++i;
        const std::string_view part = rest.substr(start, i - start);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (host.size() > floor) {
                const size_t slash = host.rfind('/');
                host.resize(slash == std::string::npos || slash < floor ? floor : slash);
            }
            continue;
        }
        if (host.size() > 0 && host.back() != '/') host.push_back('/');
        host.append(part);
    }
}

// A host path as the host resolves it: relative to the working folder, ".." climbing
// through the real folders (a Windows path never climbs above its drive, so a relative
// "../x.reg" has to be made absolute before it becomes one). Unchanged when the working
// folder cannot be read.
std::string ResolvedHostPath(std::string_view hostPath) {
    const bool relative = hostPath.front() != '/';
    const bool climbs = hostPath == ".." || hostPath.starts_with("../") ||
                        hostPath.find("/../") != std::string_view::npos ||
                        hostPath.ends_with("/..");
    if (!relative && !climbs) return std::string(hostPath);
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(hostPath), error);
    if (error) return std::string(hostPath);
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal().string() : resolved.string();
}

} // namespace

namespace posix {

std::optional<DriveMapping> MappingOf(char letter) {
    const int index = LetterIndex(letter);
    if (index < 0) return std::nullopt;
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.drives[index];
}

char RootLetter(std::string_view rootPath) {
    if (rootPath.size() < 2 || rootPath[1] != ':' || LetterIndex(rootPath[0]) < 0) return 0;
    for (char c : rootPath.substr(2))
        if (!IsSeparator(c)) return 0;
    return static_cast<char>('A' + LetterIndex(rootPath[0]));
}

std::string MappedLetters() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    std::string letters;
    for (const auto& d : state.drives)
        if (d) letters.push_back(d->letter);
    return letters;
}

} // namespace posix

void MapDrive(char letter, std::string_view hostFolder, DriveType type, bool ignoreCase) {
    const int index = LetterIndex(letter);
    if (index < 0) return;
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.drives[index] = DriveMapping{static_cast<char>('A' + index),
                                       NormalizeHostFolder(hostFolder), type, ignoreCase};
}

void UnmapDrive(char letter) {
    const int index = LetterIndex(letter);
    if (index < 0) return;
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.drives[index].reset();
}

void ResetDriveMap() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.Reset();
}

void SetWindowsFolder(std::string_view windowsPath) {
    std::string folder(windowsPath);
    while (folder.size() > 3 && IsSeparator(folder.back()))
        folder.pop_back();
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.windowsFolder = folder;
}

std::string WindowsFolder() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.windowsFolder;
}

std::string ToHostPath(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return {};
    // "\\?\C:\..." is the long form of "C:\..."; any other "\\" start is a UNC or device
    // path, which has no host counterpart.
    if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
        (path[2] == '?' || path[2] == '.') && IsSeparator(path[3]))
        path.remove_prefix(4);
    if (path.size() >= 2 && path[1] == ':') {
        auto mapping = posix::MappingOf(path[0]);
        if (!mapping) return {};
        std::string host;
        host.reserve(mapping->hostFolder.size() + path.size());
        host = mapping->hostFolder;
        AppendComponents(host, host.size(), path.substr(2));
        return mapping->ignoreCase ? posix::MatchCaseOnDisk(host, mapping->hostFolder.size())
                                   : host;
    }
    if (!path.empty() && IsSeparator(path[0])) return {}; // UNC, or rooted without a drive
    // A relative path stays relative to the working folder.
    std::string host;
    AppendComponents(host, 0, path);
    return host;
}

std::string FromHostPath(std::string_view hostPath) {
    if (hostPath.empty()) return {};
    const std::string host = NormalizeHostFolder(ResolvedHostPath(hostPath));
    if (host[0] != '/') {
        std::string rel = host;
        for (char& c : rel)
            if (c == '/') c = '\\';
        return rel;
    }
    // The drive whose folder is the longest prefix of the path names it.
    std::optional<DriveMapping> best;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        for (const auto& d : state.drives) {
            if (!d) continue;
            const std::string& f = d->hostFolder;
            const bool inside = f == "/" || host == f ||
                                (host.compare(0, f.size(), f) == 0 && host[f.size()] == '/');
            if (inside && (!best || f.size() > best->hostFolder.size())) best = d;
        }
    }
    if (!best) return {};
    std::string rest =
        best->hostFolder == "/" ? host.substr(1) : host.substr(best->hostFolder.size());
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    std::string out{best->letter, ':', '\\'};
    for (char c : rest)
        out.push_back(c == '/' ? '\\' : c);
    return out;
}

} // namespace tq::platform
