#pragma once
// Scan section 15 (Deep mode): leftover lists. Keys below both Software keys holding a
// numbered series of values (a folder history, say) whose data are mostly paths on usable
// drives outside the system folders, and the ROT13-named entries of Explorer's UserAssist
// keys. Every value concerned is reported on its own.

#include <string>
#include <vector>

namespace tq {

class TSectionContext;
class TFastRegistry;

void CheckInstallerFolders(TSectionContext& scanner);

// Walks the key tree at keyPath depth first, leaving out paths containing "Uninstall" or
// "System", and hands every key with more than 4 values to CheckValueList.
void ScanValueListKeys(TSectionContext& scanner, std::string keyPath);
// Finds the group of similar value names of one key, checks its data, reports its values.
void CheckValueList(TSectionContext& scanner, const std::string& keyPath);
// Reduces names to one group of at least five similar names, or to nothing.
void KeepSimilarNames(std::vector<std::string>& names);
// Do the two names look like members of one numbered series?
bool SimilarNames(const std::string& a, const std::string& b);
// Clears names when the group's data (read from the open key) do not qualify.
void CheckListData(TSectionContext& scanner, std::vector<std::string>& names,
                   TFastRegistry& registry);
// Rounded percentage of the texts whose file reference is a program or driver file.
int ExecutableShare(const std::vector<std::string>& texts);

void CheckUserAssist(TSectionContext& scanner);
void CheckUserAssistKey(TSectionContext& scanner, std::string keyPath);

} // namespace tq
