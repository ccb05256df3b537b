#pragma once
// Layer platform (the bottom): the OS vocabulary and services. Uses nothing of the program.
//
// Windows' System Restore as Fix uses it: the restore points that exist, and the two calls
// around a change of system settings (SRSetRestorePointW with BEGIN_SYSTEM_CHANGE /
// MODIFY_SETTINGS before it, END_SYSTEM_CHANGE after it). The answers are passed on as
// Windows gives them; what they mean (made, an older point kept, unavailable) is decided
// above, where it can be tested with a fake of this interface. Nothing here ever changes
// System Restore's own settings.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tq::platform {

struct TRestorePoint {
    std::int64_t Sequence = 0;
    // As Windows' management interface gives it: "yyyymmddhhnnss.ffffff+UUU" (UTC offset in
    // minutes after the sign).
    std::string CreationTime;
    std::string Description;
};

struct TRestorePointAnswer {
    bool Succeeded = false;    // what the call returned
    std::uint32_t Status = 0;  // its status (a Windows error number)
    std::int64_t Sequence = 0; // the sequence number it answered
    std::string Unavailable;   // set when the call could not be made at all, saying why
};

class SystemRestore {
public:
    virtual ~SystemRestore() = default;
    // The restore points that exist; false, with why, when they cannot be listed.
    virtual bool ListRestorePoints(std::vector<TRestorePoint>& points, std::string& why) = 0;
    // Announces a change of settings, asking for a restore point described so.
    virtual TRestorePointAnswer BeginSystemChange(std::string_view description) = 0;
    // Ends the change that BeginSystemChange answered with sequence.
    virtual TRestorePointAnswer EndSystemChange(std::int64_t sequence) = 0;
};

// This system's System Restore; in the Linux build one that answers that there is none.
std::shared_ptr<SystemRestore> SystemRestoreOfThisSystem();

} // namespace tq::platform
