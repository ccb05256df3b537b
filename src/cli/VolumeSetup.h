#pragma once
// The registry of an offline Windows installation, read from its hive files: a volume
// (--volume DIR: the Windows folder, its SOFTWARE, SYSTEM and DEFAULT, each profile's
// NTUSER.DAT and UsrClass.dat) or single hive files (--hive FILE=ROOT). The Linux build
// only; elsewhere HiveFilesSupported() is false and nothing else is called.

#include <string>

#include "cli/Console.h"
#include "cli/ScanArguments.h"
#include "cli/ScanSetup.h"

namespace tq::cli {

bool HiveFilesSupported();

// Mounts the hives the command line names and makes them the default store; maps drive C:
// to the volume (names matched ignoring case) unless --drive maps it, and sets the
// Windows folder. With --volume and no --user, scan.UserPasses lists every profile to scan
// in turn. kExitOk, or a message on the console and the exit status.
int PrepareHiveRegistry(const TScanCommandLine& commandLine, TConsole& console,
                        TPreparedScan& scan);

} // namespace tq::cli
