/*
 * Answers drive questions for the Linux build from the drive map. LiveDrive accepts only a bare
 * root such as "C:\" whose mapped host folder exists as a directory, and each query fails or
 * reports NoRootDir otherwise. Volume and space figures come from statfs and statvfs on that
 * folder.
 */
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <cstdio>

#include "platform/posix/PosixDrives.h"

namespace tq::platform {

namespace {

// The host folder of a mapped drive whose folder exists.
std::optional<DriveMapping> LiveDrive(std::string_view rootPath) {
    const char letter = posix::RootLetter(rootPath);
    if (letter == 0) return std::nullopt;
    auto mapping = posix::MappingOf(letter);
    if (!mapping) return std::nullopt;
    struct stat st {};
    // stat follows symbolic links, so a mapped folder that is a link to a directory counts.
    if (stat(mapping->hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return mapping;
}

std::string FileSystemName(long type) {
    switch (static_cast<unsigned long>(type)) {
    case 0xEF53:
        return "ext4";
    case 0x01021994:
        return "tmpfs";
    case 0x9123683E:
        return "btrfs";
    case 0x58465342:
        return "xfs";
    case 0x794C7630:
        return "overlay";
    case 0x6969:
        return "nfs";
    case 0x4D44:
        return "vfat";
    case 0x5346544E:
        return "ntfs";
    case 0x2011BAB0:
        return "exfat";
    case 0x9660:
        return "iso9660";
    case 0x15013346:
        return "udf";
    case 0x65735546:
        return "fuse";
    // Unlisted types are shown as hex text, e.g. "0x1234".
    default: {
        char text[24];
        std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(type));
        return text;
    }
    }
}

} // namespace

DriveType DriveTypeOf(std::string_view rootPath) {
    auto drive = LiveDrive(rootPath);
    return drive ? drive->type : DriveType::NoRootDir;
}

bool GetVolumeInfo(std::string_view rootPath, VolumeInfo& info) {
    auto drive = LiveDrive(rootPath);
    if (!drive) return false;
    struct statfs fs {};
    struct stat st {};
    if (statfs(drive->hostFolder.c_str(), &fs) != 0 || stat(drive->hostFolder.c_str(), &st) != 0)
        return false;
    // The file-system id is derived from the volume's UUID where the file system has one,
    // so it stays the same across mounts; the device number is the fallback.
    uint64_t id = 0;
    static_assert(sizeof fs.f_fsid >= 8);
    const auto* words = reinterpret_cast<const uint32_t*>(&fs.f_fsid);
    // The second 32-bit word of f_fsid becomes the high half.
    id = (static_cast<uint64_t>(words[1]) << 32) | words[0];
    if (id == 0) id = static_cast<uint64_t>(st.st_dev);
    // Folds 64 bits into 32 by XOR of the halves: id 0x0000000100000002 gives 0x00000003.
    info.serialNumber = static_cast<uint32_t>(id ^ (id >> 32));
    info.label.clear();
    info.fileSystem = FileSystemName(static_cast<long>(fs.f_type));
    return true;
}

bool GetDiskSpace(std::string_view rootPath, uint64_t& totalBytes, uint64_t& freeBytes) {
    auto drive = LiveDrive(rootPath);
    if (!drive) return false;
    struct statvfs vfs {};
    if (statvfs(drive->hostFolder.c_str(), &vfs) != 0) return false;
    // Example: 1000 blocks of 4096 bytes give 4096000 total bytes.
    totalBytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    freeBytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize; // free to this user
    return true;
}

std::string LogicalDriveLetters() {
    std::string letters;
    // Only mapped letters whose folder currently exists are listed; "X:\" passes RootLetter's
    // check that only separators follow the colon.
    for (char letter : posix::MappedLetters())
        if (LiveDrive(std::string{letter, ':', '\\'})) letters.push_back(letter);
    return letters;
}

} // namespace tq::platform
