// The Windows build reads the live registry: no hive files.

#include "cli/VolumeSetup.h"

#include "cli/CliCommands.h"

namespace tq::cli {

bool HiveFilesSupported() {
    return false;
}

// The same usage status that a bad --hive or --volume gets in the hive build.
int PrepareHiveRegistry(const TScanCommandLine&, TConsole&, TPreparedScan&) {
    return kExitUsage;
}

int BeginHiveFix(const std::string&, TConsole&) {
    return kExitUsage;
}

// Nothing was mounted, so ending a fix has nothing to write back and succeeds.
int EndHiveFix(TConsole&) {
    return kExitOk;
}

// No file counts as a hive backup here, so restores never take the hive path.
bool IsHiveBackup(const std::string&) {
    return false;
}

int RestoreHiveBackup(const std::string&, const std::string&, bool, TConsole&) {
    return kExitFailure;
}

std::string VolumeBackupsFolder(const std::string&, const std::string&, TConsole&) {
    return {};
}

int RestoreBackupIntoVolume(const std::string&, const std::string&, const std::string&, bool,
                            TConsole&) {
    return kExitFailure;
}

} // namespace tq::cli
