/*
 * Implements the Linux side of the file calls. Each public function turns a Windows-style path
 * into a host path with ToHostPath, refuses an empty result, and then calls POSIX. Attributes come
 * from lstat data, so a link reports as a reparse point while its kind and write bits come from
 * the target when the link can be followed. FileAttributesOf and ListDirectory share
 * AttributesFrom, so both give the same flags for the same entry. The folder queries turn host
 * folders back into Windows form with a trailing backslash.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/DriveMap.h"
#include "platform/System.h"
#include "platform/posix/PosixHandles.h"

namespace tq::platform {

namespace {

using posix::UniqueDir;
using posix::UniqueFd;

// True when any of the owner, group or other write bits is set; e.g. mode 0444 gives false and
// 0644 gives true.
bool HasWriteBit(mode_t mode) {
    return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Windows attributes of a host entry from its lstat data. A link is a reparse point,
// and a folder too when it leads to one; read-only means no write permission bit at all
// (not access(): that says yes to root for every file); dot files are hidden, as Wine
// shows them.
uint32_t AttributesFrom(const struct stat& link, const struct stat* target, std::string_view name) {
    uint32_t attr = 0;
    // A broken link has no target data, so its own lstat data is used; that is not a folder, so it
    // reports as archive.
    const struct stat& st = target ? *target : link;
    if (S_ISLNK(link.st_mode)) attr |= kAttrReparsePoint;
    if (S_ISDIR(st.st_mode))
        attr |= kAttrDirectory;
    else
        attr |= kAttrArchive;
    // Folders and links never get read-only, even when the link's target lacks write bits; e.g. a
    // regular file of mode 0444 is read-only, one of 0644 is not.
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(link.st_mode) && !HasWriteBit(st.st_mode))
        attr |= kAttrReadOnly;
    if (!name.empty() && name[0] == '.') attr |= kAttrHidden;
    return attr;
}

// The text after the last slash, or the whole path when there is none; '/a/b' gives 'b', and '/a/'
// gives an empty name, which is never marked hidden.
std::string_view LastName(std::string_view hostPath) {
    const size_t slash = hostPath.rfind('/');
    return slash == std::string_view::npos ? hostPath : hostPath.substr(slash + 1);
}

// An absolute host path as a Windows folder with a trailing backslash; empty when it is
// outside every mapped drive.
std::string WindowsFolderOf(const std::string& hostFolder) {
    std::string folder = FromHostPath(hostFolder);
    // A folder that already ends in a backslash, such as a drive root, gets no second one.
    if (!folder.empty() && folder.back() != '\\') folder.push_back('\\');
    return folder;
}

} // namespace

// Answers kInvalidAttributes when the path maps nowhere or the entry does not exist; a link whose
// target is missing still answers, from the link's own data.
uint32_t FileAttributesOf(std::string_view path) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return kInvalidAttributes;
    struct stat link {};
    if (lstat(host.c_str(), &link) != 0) return kInvalidAttributes;
    struct stat target {};
    // stat follows the link, so a dangling link leaves followed false.
    const bool followed = S_ISLNK(link.st_mode) && stat(host.c_str(), &target) == 0;
    return AttributesFrom(link, followed ? &target : nullptr, LastName(host));
}

// Returns false only when the folder cannot be opened; a listing the visitor stops early, or one
// whose entries are all skipped, still returns true.
bool ListDirectory(std::string_view folder, std::string_view mask,
                   const std::function<bool(const DirEntry&)>& visit) {
    const std::string host = ToHostPath(folder);
    if (host.empty()) return false;
    // O_DIRECTORY makes a file path fail here rather than in fdopendir.
    UniqueFd dirFd(::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd) return false;
    // fdopendir takes the descriptor over; the folder's handle now lives in UniqueDir.
    UniqueDir dir(::fdopendir(dirFd.Get()));
    if (!dir) return false;
    // Released only after fdopendir succeeded: on failure UniqueFd still closes it, and afterwards
    // closedir does, while the raw number stays usable for fstatat.
    const int fd = dirFd.Release();
    while (dirent* entry = ::readdir(dir.Get())) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (name.find('\\') != std::string_view::npos) continue; // cannot be named in Windows form
        if (!MatchesMask(name, mask)) continue;
        struct stat link {};
        if (fstatat(fd, entry->d_name, &link, AT_SYMLINK_NOFOLLOW) != 0) continue; // gone meanwhile
        struct stat target {};
        const bool followed = S_ISLNK(link.st_mode) && fstatat(fd, entry->d_name, &target, 0) == 0;
        DirEntry e;
        e.name = std::string(name);
        e.attributes = AttributesFrom(link, followed ? &target : nullptr, name);
        // Size is given only for regular files, from the entry itself, so a link to a file reports
        // 0.
        e.size = S_ISREG(link.st_mode) ? static_cast<uint64_t>(link.st_size) : 0;
        if (!visit(e)) break;
    }
    return true;
}

bool MakeDirectory(std::string_view path) {
    const std::string host = ToHostPath(path);
    // Mode 0777 is narrowed by the process umask; mkdir fails when the folder exists or its parent
    // is missing.
    return !host.empty() && ::mkdir(host.c_str(), 0777) == 0;
}

bool RemoveEmptyDirectory(std::string_view path) {
    const std::string host = ToHostPath(path);
    // rmdir fails on a folder that still has entries.
    return !host.empty() && ::rmdir(host.c_str()) == 0;
}

bool RemoveFile(std::string_view path) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return false;
    struct stat st {};
    // lstat rather than stat: a link to a folder is not a folder here, so the link itself is
    // checked and removed, never its target.
    if (lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // Windows refuses to delete a read-only file; so does this build, so callers behave
    // the same in both.
    if (S_ISREG(st.st_mode) && !HasWriteBit(st.st_mode)) return false;
    return ::unlink(host.c_str()) == 0;
}

bool RemoveLink(std::string_view path) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return false;
    struct stat st {};
    // Only links are removed; a path naming a file or folder fails.
    if (lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    return ::unlink(host.c_str()) == 0; // unlink never follows a link
}

bool RenameFile(std::string_view from, std::string_view to) {
    const std::string a = ToHostPath(from), b = ToHostPath(to);
    // rename replaces an existing destination, as the Windows build does with
    // MOVEFILE_REPLACE_EXISTING.
    return !a.empty() && !b.empty() && ::rename(a.c_str(), b.c_str()) == 0;
}

bool SetReadOnly(std::string_view path, bool readOnly) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return false;
    struct stat st {};
    // stat follows a link, so a link's target mode is read, and chmod changes the target too.
    if (stat(host.c_str(), &st) != 0) return false;
    // Setting read-only clears every write bit; clearing it adds only the owner's: 0444 becomes
    // 0644, and 0755 made read-only becomes 0555.
    const mode_t mode =
        readOnly ? (st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    // Keeps only the permission, setuid, setgid and sticky bits, dropping the file-type bits of
    // st_mode.
    return ::chmod(host.c_str(), mode & 07777) == 0;
}

bool ReadWholeFile(std::string_view path, std::string& bytes) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return false;
    UniqueFd fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return false;
    struct stat st {};
    // A folder opens read-only on Linux, so it is refused here rather than failing in read.
    if (fstat(fd.Get(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    std::string data;
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            // A read interrupted by a signal is retried; any other error fails.
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    // bytes is assigned only on success, so a failed read leaves the caller's string as it was.
    bytes = std::move(data);
    return true;
}

bool WriteWholeFile(std::string_view path, std::string_view bytes) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return false;
    // O_TRUNC empties an existing file before writing; a new file's mode 0666 is narrowed by the
    // umask.
    UniqueFd fd(::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked; the loop goes on from where it stopped.
        done += static_cast<size_t>(n);
    }
    return ::close(fd.Release()) == 0; // a failed close can mean lost data
}

std::string TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // Only an absolute TMPDIR is used; an unset, empty or relative one falls back to /tmp.
    std::string host = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    return WindowsFolderOf(NormalizeHostFolder(host));
}

std::string ExecutableFolder() {
    char buffer[4096];
    // readlink writes no NUL, so the string is built from the length n.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string host(buffer, static_cast<size_t>(n));
    const size_t slash = host.rfind('/');
    // A program directly in the root ('/prog') has its slash at 0 and gives '/'; '/opt/app/tool'
    // gives '/opt/app'.
    host = slash == 0 ? "/" : host.substr(0, slash);
    return WindowsFolderOf(host);
}

} // namespace tq::platform
