// Windows has real drive letters: the drive map of the Linux build has nothing to do here.
#include <windows.h>

#include "platform/DriveMap.h"

namespace tq::platform {

void MapDrive(char, std::string_view, DriveType, bool) {}
void UnmapDrive(char) {}
void ResetDriveMap() {}
void SetWindowsFolder(std::string_view) {}

std::string ToHostPath(std::string_view windowsPath) {
    return std::string(windowsPath);
}
std::string FromHostPath(std::string_view hostPath) {
    return std::string(hostPath);
}

} // namespace tq::platform
