// The Linux build changes copies of a registry (.reg files, hive files), never a running
// Windows: there is no System Restore to ask.

#include "platform/SystemRestore.h"

namespace tq::platform {

namespace {

constexpr const char* kNotWindows = "not on Windows";

class NoSystemRestore final : public SystemRestore {
public:
    bool ListRestorePoints(std::vector<TRestorePoint>& points, std::string& why) override {
        points.clear();
        why = kNotWindows;
        return false;
    }
    TRestorePointAnswer BeginSystemChange(std::string_view) override { return NotHere(); }
    TRestorePointAnswer EndSystemChange(std::int64_t) override { return NotHere(); }

private:
    static TRestorePointAnswer NotHere() {
        TRestorePointAnswer answer;
        answer.Unavailable = kNotWindows;
        return answer;
    }
};

} // namespace

std::shared_ptr<SystemRestore> SystemRestoreOfThisSystem() {
    return std::make_shared<NoSystemRestore>();
}

} // namespace tq::platform
