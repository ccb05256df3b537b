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

// fix with --volume or --hive, after PrepareScan: refuses (a message, the exit status) when
// the hive files may not be written (a dirty hive, a hibernated volume, a read-only
// mount); otherwise lets the changes through, each hive file copied byte for byte into
// the new backup folder under backupsDir before its first change. kExitOk when armed.
int BeginHiveFix(const std::string& backupsDir, TConsole& console);
// After Fix: writes the changed hive files, and says what was refused or not written.
// kExitOk, or kExitFailure when a hive file could not be written.
int EndHiveFix(TConsole& console);

// The backup was made by a fix of hive files (Index.dat Source=Volume).
bool IsHiveBackup(const std::string& backupFolder);
// Writes the backup's items back into the hive files it was made from, through the same
// guards; user (may be empty) is the profile HKEY_CURRENT_USER stands for in it. Only the
// backup's complete blocks are written; damage before its end needs allowIncomplete.
// kExitOk, or a message and kExitFailure.
int RestoreHiveBackup(const std::string& backupFolder, const std::string& user,
                      bool allowIncomplete, TConsole& console);

// backups list/restore --volume DIR: the Backups folder (program form, trailing
// backslash) of the program installed on that Windows (backups, a host path, when given;
// else the uninstall entry's InstallLocation, else the usual install places). Empty, with
// a message, when there is none.
std::string VolumeBackupsFolder(const std::string& volume, const std::string& backups,
                                TConsole& console);
// Writes a backup into the volume's hive files, through the fix's guards, HKEY_CURRENT_USER
// being user (SID or profile folder name), else the profile the backup names.
int RestoreBackupIntoVolume(const std::string& backupFolder, const std::string& volume,
                            const std::string& user, bool allowIncomplete, TConsole& console);

} // namespace tq::cli
