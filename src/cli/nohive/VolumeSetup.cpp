// The Windows build reads the live registry: no hive files.

#include "cli/VolumeSetup.h"

#include "cli/CliCommands.h"

namespace tq::cli {

bool HiveFilesSupported() {
    return false;
}

int PrepareHiveRegistry(const TScanCommandLine&, TConsole&, TPreparedScan&) {
    return kExitUsage;
}

} // namespace tq::cli
