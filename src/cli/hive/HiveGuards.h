#pragma once
// What must hold before hive files are written: each reason to refuse, as a message that
// says what to do.

#include <string>
#include <vector>

#include "registry/hive/HiveRegistryStore.h"

namespace tq::cli {

// Empty when the hive files (and the volume, when not empty) may be written.
std::vector<std::string> HiveWriteRefusals(const std::vector<HiveRegistryStore::Hive>& hives,
                                           const std::string& volumeHost);

// Copies a file byte for byte and flushes the copy to the disk.
bool CopyFileFlushed(const std::string& from, const std::string& to, std::string& error);

} // namespace tq::cli
