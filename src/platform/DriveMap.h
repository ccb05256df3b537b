#pragma once
// The Linux build's drive letters: each letter maps to a host folder with a drive type.
// Configured by the caller (tests, or the console front end's --drive option). Without
// configuration Z: is the whole host file system ("/"), as under Wine, and the Windows
// folder is C:\Windows.

#include <string>
#include <string_view>

#include "platform/System.h"

namespace tq::platform {

struct DriveMapping {
    char letter = 0;          // upper case
    std::string hostFolder;   // absolute, no trailing slash ("/" stays "/")
    DriveType type = DriveType::Fixed;
};

// Maps a letter (replacing an earlier mapping of it). Ignored in the Windows build.
void MapDrive(char letter, std::string_view hostFolder, DriveType type);
void UnmapDrive(char letter);
// Back to the default map (Z: = "/").
void ResetDriveMap();
// Parses "X=DIR[:fixed|removable|cdrom|remote]"; false with a message on a bad text.
bool ParseDriveMapping(std::string_view text, DriveMapping& mapping, std::string& error);
// Overrides the Windows folder (Windows form). Ignored in the Windows build.
void SetWindowsFolder(std::string_view windowsPath);

}  // namespace tq::platform
