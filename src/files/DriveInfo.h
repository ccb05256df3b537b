#pragma once
// Drive helpers: the type of a path's drive, a drive's volume information and the list of
// fixed drives. Safe to call from several threads at once.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/System.h"

namespace tq {

using platform::DriveType;

struct TDriveInfo {
    std::string VolumeName;
    std::string SerialNumber; // unsigned decimal; empty when the volume cannot be read
    std::string FileSystem;
    int64_t TotalBytes = -1; // -1 when unknown
    int64_t FreeBytes = -1;  // available to the calling user; -1 when unknown
};

// Drive type of the drive named by the path's first character; Unknown for an empty path.
DriveType GetDriveTypeOf(std::string_view path);
// Whether files on a drive of this type are looked at: not on a missing drive, nor on a
// disc drive, whose medium may be out.
constexpr bool IsSearchableDrive(DriveType type) {
    return type != DriveType::Unknown && type != DriveType::NoRootDir && type != DriveType::CdRom;
}
// Fills info for the drive named by the path's first character. Fields that cannot be
// read keep their defaults. True when the volume information was read.
bool GetDriveInfo(std::string_view path, TDriveInfo& info);
// Lower-case letters of the fixed drives whose root folder exists, in alphabetical order.
// onlyLarge keeps only drives over 500 MiB with a serial number and more than 1 MiB free.
std::string GetFixedDrives(bool onlyLarge);

} // namespace tq
