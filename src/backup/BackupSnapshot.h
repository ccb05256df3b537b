#pragma once
// What one backup has written, kept in memory for the life of the backup tool: for every
// key, the values written (type and bytes) and whether the key was written whole (all of
// its values and all of its subkeys). Removal and repair consult it, so that nothing is
// deleted or overwritten unless the backup holds exactly what is about to go.
//
// Keys are named by the root's long name and the path below it without leading or
// trailing backslashes; names compare ignoring ASCII case, like the registry's own.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/CaseFold.h"
#include "platform/RegistryTypes.h"

namespace tq {

struct TSavedValue {
    std::uint32_t Type = 0;
    RegBytes Data;
    bool Matches(std::uint32_t type, const RegBytes& data) const {
        return Type == type && Data == data;
    }
};

struct TSavedKey {
    bool WholeKey = false;
    std::map<std::string, TSavedValue, LessIgnoreAsciiCase> Values; // "" = default value
};

class TBackupSnapshot {
public:
    void RecordValue(std::string_view rootName, std::string_view keyPath,
                     std::string_view valueName, std::uint32_t type, const RegBytes& data);
    // Replaces what is known of the key by its complete set of values.
    void RecordWholeKey(std::string_view rootName, std::string_view keyPath,
                        std::map<std::string, TSavedValue, LessIgnoreAsciiCase> values);

    const TSavedKey* FindKey(std::string_view rootName, std::string_view keyPath) const;
    const TSavedValue* FindValue(std::string_view rootName, std::string_view keyPath,
                                 std::string_view valueName) const;
    void Clear() { keys_.clear(); }

    // "Software\X\" and "\Software\X" both name Software\X.
    static std::string_view NormalizeKeyPath(std::string_view keyPath);

private:
    static std::string MapKey(std::string_view rootName, std::string_view keyPath);
    std::map<std::string, TSavedKey, LessIgnoreAsciiCase> keys_;
};

} // namespace tq
