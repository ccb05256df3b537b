#pragma once
// The hive files the console command has mounted (Linux build): what fix and restore
// write back into.

#include <memory>
#include <string>

#include "registry/hive/HiveRegistryStore.h"

namespace tq::cli {

void SetHiveSession(std::shared_ptr<HiveRegistryStore> store, std::string volumeHost);
std::shared_ptr<HiveRegistryStore> HiveSessionStore();
// The volume's host folder; empty for single hive files.
const std::string& HiveSessionVolume();

} // namespace tq::cli
