#include <windows.h>

#include "platform/System.h"
#include "platform/Utf.h"

namespace tq::platform {

DriveType DriveTypeOf(std::string_view rootPath) {
    return static_cast<DriveType>(::GetDriveTypeW(Widen(rootPath).c_str()));
}

bool GetVolumeInfo(std::string_view rootPath, VolumeInfo& info) {
    wchar_t label[MAX_PATH + 1] = {};
    wchar_t fileSystem[MAX_PATH + 1] = {};
    DWORD serial = 0, maxComponent = 0, flags = 0;
    if (!::GetVolumeInformationW(Widen(rootPath).c_str(), label, MAX_PATH + 1, &serial,
                                 &maxComponent, &flags, fileSystem, MAX_PATH + 1))
        return false;
    info.serialNumber = serial;
    info.label = Narrow(label);
    info.fileSystem = Narrow(fileSystem);
    return true;
}

bool GetDiskSpace(std::string_view rootPath, uint64_t& totalBytes, uint64_t& freeBytes) {
    ULARGE_INTEGER freeToCaller{}, total{}, totalFree{};
    if (!::GetDiskFreeSpaceExW(Widen(rootPath).c_str(), &freeToCaller, &total, &totalFree))
        return false;
    totalBytes = total.QuadPart;
    freeBytes = freeToCaller.QuadPart;
    return true;
}

std::string LogicalDriveLetters() {
    const DWORD mask = ::GetLogicalDrives();
    std::string letters;
    for (int i = 0; i < 26; ++i)
        if (mask & (1u << i)) letters.push_back(static_cast<char>('A' + i));
    return letters;
}

} // namespace tq::platform
