/*
 * Checks the conditions under which writing hive files back would fail or be undone, and returns
 * each one found as a message. It also copies a file and flushes the copy to disk.
 * HiveWriteRefusals first checks the volume's hiberfil.sys. For each hive it then tests, in order:
 * the folder is not on a read-only mount, the folder and file are writable, and the hive was
 * closed cleanly. A hive stops at its first failing test. A read-only folder is reported once,
 * however many hives live in it.
 */
#include "cli/hive/HiveGuards.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "platform/CaseFold.h"
#include "platform/posix/PosixDrives.h"
#include "registry/hive/HiveFile.h"

namespace tq::cli {

namespace {

// Keeps the trailing slash, so "/mnt/w/Windows/System32/config/SOFTWARE" gives
// "/mnt/w/Windows/System32/config/". A name with no slash gives ".", so the later checks test the
// working folder.
std::string FolderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string(".") : file.substr(0, slash + 1);
}

// False when statvfs itself fails, so such a folder falls through to the access checks instead of
// being reported as read-only.
bool ReadOnlyMount(const std::string& path) {
    struct statvfs info;
    return ::statvfs(path.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY);
}

// Windows writes "hibr" (or "HIBR") at the start of hiberfil.sys when it hibernates, and
// when Fast Startup shuts it down: the registry in memory is then written back at resume,
// over whatever was changed here.
bool Hibernated(const std::string& volumeHost) {
    const std::string file =
        platform::posix::MatchCaseOnDisk(volumeHost + "/hiberfil.sys", volumeHost.size());
    std::FILE* in = std::fopen(file.c_str(), "rb");
    // A missing or unopenable hiberfil.sys counts as not hibernated.
    if (!in) return false;
    char head[4] = {};
    // A file shorter than four bytes is not hibernated either. The comparison folds ASCII case, so
    // both spellings in the comment above match.
    const bool read = std::fread(head, 1, 4, in) == 4;
    std::fclose(in);
    return read && EqualsIgnoreAsciiCase(std::string_view(head, 4), "hibr");
}

} // namespace

std::vector<std::string> HiveWriteRefusals(const std::vector<HiveRegistryStore::Hive>& hives,
                                           const std::string& volumeHost) {
    std::vector<std::string> refusals;
    // An empty volumeHost means single hive files were given, with no volume that could hold a
    // hiberfil.sys, so this check is skipped.
    if (!volumeHost.empty() && Hibernated(volumeHost))
        refusals.push_back("the Windows on " + volumeHost +
                           " is hibernated or was shut down with Fast Startup (hiberfil.sys "
                           "begins with \"hibr\"): it would write its registry back over any "
                           "change when it resumes. Start Windows and shut it down with Restart "
                           "(or turn Fast Startup off and shut down), then try again");
    // Read-only folders already reported, so hives sharing one folder produce a single message.
    std::set<std::string> folders;
    for (const HiveRegistryStore::Hive& hive : hives) {
        const std::string folder = FolderOf(hive.hostFile);
        if (ReadOnlyMount(folder)) {
            if (folders.insert(folder).second)
                refusals.push_back(folder +
                                   " is on a read-only mount: mount the volume read-write "
                                   "(ntfs-3g, only when Windows was shut down fully), then try "
                                   "again");
            // A hive on a read-only mount is not tested further; its access and dirty checks would
            // only repeat the same cause.
            continue;
        }
        // The || stops at the first failing access call, so errno and the message describe that
        // call, the folder's when both would fail.
        if (::access(folder.c_str(), W_OK) != 0 || ::access(hive.hostFile.c_str(), W_OK) != 0) {
            refusals.push_back(hive.hostFile + " cannot be written here (" + std::strerror(errno) +
                               ")");
            continue;
        }
        std::string error;
        // A false result with a non-empty error means the hive could not be checked at all, and
        // that also refuses the write.
        if (IsDirtyHive(hive.hostFile, error))
            refusals.push_back(
                hive.hostFile +
                " was not closed cleanly (its two sequence numbers differ): Windows still "
                "holds changes for it in its .LOG1/.LOG2 files, which would be lost. Start "
                "Windows and shut it down with Restart, or replay the logs with a tool made "
                "for it, then try again");
        else if (!error.empty())
            refusals.push_back(error);
    }
    return refusals;
}

// O_EXCL makes the copy fail when the destination already exists, so an existing file is never
// written over.
bool CopyFileFlushed(const std::string& from, const std::string& to, std::string& error) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    // The destination is opened only after the source opened, so a missing source leaves no empty
    // destination behind.
    const int out = in < 0 ? -1 : ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = in >= 0 && out >= 0;
    char buffer[1 << 16];
    while (ok) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        // A read of 0 bytes is end of file and ends the copy successfully; a negative result is an
        // error and fails it.
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        // write may store fewer bytes than asked, so this loops until the whole chunk is out; a
        // return of 0 or less stops with failure.
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            ok = put > 0;
            done += put > 0 ? put : 0;
        }
    }
    // fsync runs only when every read and write succeeded, and its failure fails the copy because
    // the data is not known to be on disk.
    ok = ok && ::fsync(out) == 0;
    // The message reads errno before close can change it.
    if (!ok) error = "cannot copy " + from + " to " + to + " (" + std::strerror(errno) + ")";
    if (out >= 0) ::close(out);
    if (in >= 0) ::close(in);
    return ok;
}

} // namespace tq::cli
