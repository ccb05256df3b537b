#include <windows.h>

#include <atomic>
#include <cstdint>

#include "platform/System.h"
#include "platform/Utf.h"

namespace tq::platform {

namespace {

// The type of each drive letter's root, remembered for a moment: every existence test of a
// scan asks it, and under Wine each answer is a round trip to its mount manager (three per
// registry value). A drive that comes or goes is seen within a second.
struct TDriveTypeMemo {
    std::atomic<std::uint64_t> Entries[26] = {}; // tick << 8 | type + 1; 0: none
};
constexpr std::uint32_t kDriveTypeMs = 1000;

bool IsPlainRoot(std::string_view rootPath) {
    const char letter = rootPath.empty() ? '\0' : rootPath.front();
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    return isLetter && rootPath.size() == 3 && rootPath[1] == ':' && rootPath[2] == '\\';
}

} // namespace

DriveType DriveTypeOf(std::string_view rootPath) {
    if (!IsPlainRoot(rootPath))
        return static_cast<DriveType>(::GetDriveTypeW(Widen(rootPath).c_str()));
    static TDriveTypeMemo memo;
    const int index = (rootPath.front() | 0x20) - 'a';
    const std::uint32_t now = ::GetTickCount();
    const std::uint64_t entry = memo.Entries[index].load(std::memory_order_relaxed);
    if (entry != 0 && now - static_cast<std::uint32_t>(entry >> 8) < kDriveTypeMs)
        return static_cast<DriveType>(static_cast<int>(entry & 0xFF) - 1);
    const UINT type = ::GetDriveTypeW(Widen(rootPath).c_str());
    memo.Entries[index].store((static_cast<std::uint64_t>(now) << 8) | ((type + 1) & 0xFF),
                              std::memory_order_relaxed);
    return static_cast<DriveType>(type);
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
