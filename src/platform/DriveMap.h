#pragma once
// The Linux build's drive letters: each letter maps to a host folder with a drive type.
// Configured by the caller (tests, or the console front end's --drive option). Without
// configuration Z: is the whole host file system ("/"), as under Wine, and the Windows
// folder is C:\Windows.
//
// Translation is by text only: "C:\a\..\b" is folded to "C:\b" first (".." never climbs
// above a drive's root, as on Windows), then the letter is replaced by its folder. Names
// are looked up as written: the host file system is case-sensitive and no case-insensitive
// search of path components is made, so "C:\WINDOWS" and "C:\Windows" are different
// folders in the Linux build. Host names holding a backslash cannot be named in Windows
// form and are left out of directory listings.

#include <string>
#include <string_view>

#include "platform/System.h"

namespace tq::platform {

struct DriveMapping {
    char letter = 0;        // upper case
    std::string hostFolder; // absolute, no trailing slash ("/" stays "/")
    DriveType type = DriveType::Fixed;
    // Names are matched ignoring case, as NTFS matches them (a Windows volume mounted on
    // Linux): a component not found as written is looked for among its folder's names.
    bool ignoreCase = false;
};

// Maps a letter (replacing an earlier mapping of it). Ignored in the Windows build.
void MapDrive(char letter, std::string_view hostFolder, DriveType type, bool ignoreCase = false);
void UnmapDrive(char letter);
// Back to the default map (Z: = "/").
void ResetDriveMap();
// Parses "X=DIR[:fixed|removable|cdrom|remote]" (the letter in either case, DIR absolute,
// the type fixed when left out; DIR itself may not contain ':'); false with a message on
// a bad text. Parses in both builds.
bool ParseDriveMapping(std::string_view text, DriveMapping& mapping, std::string& error);
// Overrides the Windows folder (Windows form). Ignored in the Windows build.
void SetWindowsFolder(std::string_view windowsPath);

// A host folder with "//" collapsed and without a trailing slash ("/" stays "/").
std::string NormalizeHostFolder(std::string_view folder);

} // namespace tq::platform
