#pragma once
// Drive helpers: the type of a path's drive, a drive's volume information and the list of
// fixed drives. Safe to call from several threads at once.

#include <cstdint>
#include <string>
#include <string_view>

namespace tq {

// Drive type codes are those of Windows' DRIVE_* constants.
constexpr int kDriveUnknown = 0;
constexpr int kDriveNoRootDir = 1;
constexpr int kDriveRemovable = 2;
constexpr int kDriveFixed = 3;
constexpr int kDriveRemote = 4;
constexpr int kDriveCdRom = 5;
constexpr int kDriveRamDisk = 6;

struct TDriveInfo {
    std::string VolumeName;
    std::string SerialNumber; // unsigned decimal; empty when the volume cannot be read
    std::string FileSystem;
    int64_t TotalBytes = -1; // -1 when unknown
    int64_t FreeBytes = -1;  // available to the calling user; -1 when unknown
};

// Drive type of the drive named by the path's first character; 0 for an empty path.
int GetDriveTypeOf(std::string_view path);
// Fills info for the drive named by the path's first character. Fields that cannot be
// read keep their defaults. True when the volume information was read.
bool GetDriveInfo(std::string_view path, TDriveInfo& info);
// Lower-case letters of the fixed drives whose root folder exists, in alphabetical order.
// onlyLarge keeps only drives over 500 MiB with a serial number and more than 1 MiB free.
std::string GetFixedDrives(bool onlyLarge);

} // namespace tq
