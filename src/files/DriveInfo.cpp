/*
 * Answers drive type, volume details and the list of fixed drive letters by querying the platform
 * about the root "X:\" built from the first character of a path. GetFixedDrives tries letters a to
 * z in turn and keeps fixed drives. With onlyLarge it drops drives of 500 MiB or less, drives with
 * no serial number and drives with 1 MiB or less free. A drive is listed only if its root folder
 * exists.
 */
#include "files/DriveInfo.h"

#include "files/FileExistence.h"
#include "platform/System.h"

namespace tq {

namespace {

// Each call builds its own root text: these run on several threads at once.
std::string RootOf(char letter) {
    // Uses only the character given, as is: "d:\x" gives "d:\", and the letter is not upper-cased.
    return std::string{letter, ':', '\\'};
}

constexpr int64_t kLargeDriveBytes = 524'288'000; // 500 MiB
constexpr int64_t kMinimumFreeBytes = 1'048'576;  // 1 MiB

} // namespace

DriveType GetDriveTypeOf(std::string_view path) {
    if (path.empty()) return DriveType::Unknown;
    return platform::DriveTypeOf(RootOf(path.front()));
}

bool GetDriveInfo(std::string_view path, TDriveInfo& info) {
    // Reset first, so fields that cannot be read keep their defaults instead of values from an
    // earlier call.
    info = TDriveInfo{};
    if (path.empty()) return false;
    const std::string root = RootOf(path.front());
    bool volumeRead = false;
    // Whatever cannot be read keeps its default.
    platform::VolumeInfo volume;
    if (platform::GetVolumeInfo(root, volume)) {
        info.VolumeName = volume.label;
        info.SerialNumber = std::to_string(volume.serialNumber);
        info.FileSystem = volume.fileSystem;
        volumeRead = true;
    }
    uint64_t total = 0;
    uint64_t available = 0;
    if (platform::GetDiskSpace(root, total, available)) {
        info.TotalBytes = static_cast<int64_t>(total);
        info.FreeBytes = static_cast<int64_t>(available);
    }
    // The result reflects only the volume query: the sizes may be read even when this is false,
    // and keep their defaults when they are not.
    return volumeRead;
}

std::string GetFixedDrives(bool onlyLarge) {
    std::string letters;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        if (GetDriveTypeOf(std::string(1, letter)) != DriveType::Fixed) continue;
        if (onlyLarge) {
            TDriveInfo info;
            GetDriveInfo(std::string(1, letter), info);
            // A drive whose details could not be read keeps the defaults, and those are judged by
            // the same limits.
            if (info.TotalBytes <= kLargeDriveBytes || info.SerialNumber.empty() ||
                info.FreeBytes <= kMinimumFreeBytes)
                continue;
        }
        if (SafeDirectoryExists(RootOf(letter))) letters += letter;
    }
    return letters;
}

} // namespace tq
