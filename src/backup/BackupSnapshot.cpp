/*
 * Stores what a backup wrote, keyed by the root name, one backslash and the normalized key path,
 * and finds it again. Recording and finding both go through MapKey, so "\Software\X\" and
 * "Software\X" reach the same entry. Key names and value names compare through
 * LessIgnoreAsciiCase.
 */
#include "backup/BackupSnapshot.h"

#include <utility>

namespace tq {

std::string_view TBackupSnapshot::NormalizeKeyPath(std::string_view keyPath) {
    // Every leading and trailing backslash is stripped, not just one. A path made only of
    // backslashes becomes empty, so MapKey yields the root name followed by one backslash.
    while (!keyPath.empty() && keyPath.front() == '\\')
        keyPath.remove_prefix(1);
    while (!keyPath.empty() && keyPath.back() == '\\')
        keyPath.remove_suffix(1);
    return keyPath;
}

std::string TBackupSnapshot::MapKey(std::string_view rootName, std::string_view keyPath) {
    std::string key(rootName);
    key += '\\';
    key += NormalizeKeyPath(keyPath);
    return key;
}

void TBackupSnapshot::RecordValue(std::string_view rootName, std::string_view keyPath,
                                  std::string_view valueName, std::uint32_t type,
                                  const RegBytes& data) {
    // operator[] creates the key entry and the value entry when they are absent. A value recorded
    // earlier is overwritten, and an existing key's WholeKey flag stays as it was.
    TSavedValue& value = keys_[MapKey(rootName, keyPath)].Values[std::string(valueName)];
    value.Type = type;
    value.Data = data;
}

void TBackupSnapshot::RecordWholeKey(
    std::string_view rootName, std::string_view keyPath,
    std::map<std::string, TSavedValue, LessIgnoreAsciiCase> values) {
    TSavedKey& key = keys_[MapKey(rootName, keyPath)];
    key.WholeKey = true;
    key.Values = std::move(values);
}

const TSavedKey* TBackupSnapshot::FindKey(std::string_view rootName,
                                          std::string_view keyPath) const {
    auto it = keys_.find(MapKey(rootName, keyPath));
    // Gives a pointer into keys_; it stays valid until that entry is replaced or Clear runs.
    return it == keys_.end() ? nullptr : &it->second;
}

const TSavedValue* TBackupSnapshot::FindValue(std::string_view rootName, std::string_view keyPath,
                                              std::string_view valueName) const {
    const TSavedKey* key = FindKey(rootName, keyPath);
    if (!key) return nullptr;
    auto it = key->Values.find(valueName);
    return it == key->Values.end() ? nullptr : &it->second;
}

} // namespace tq
