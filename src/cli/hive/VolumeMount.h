#pragma once
// Mounting a Windows volume's hive files (shared by scan, fix and backups).

#include <memory>
#include <string>
#include <vector>

#include "cli/Console.h"
#include "registry/hive/HiveRegistryStore.h"

namespace tq::cli {

// A Windows path on the volume ("C:\Users\bob", "\Users\bob", "%SystemDrive%\Users") as
// the host path the disk spells it with.
std::string OnVolume(const std::string& volume, std::string_view windowsPath);

// Mounts the volume's SOFTWARE, SYSTEM, DEFAULT and each listed profile's hives into store
// (shared is the same store, for reading SOFTWARE as it is mounted). windowsFolder gets
// the Windows folder (C: form), users the profiles' SIDs. kExitOk, or a message and the
// exit status.
int MountVolume(const std::string& volumeArgument, HiveRegistryStore& store,
                const std::shared_ptr<RegistryStore>& shared, TConsole& console,
                std::string& windowsFolder, std::vector<std::string>& users);

} // namespace tq::cli
